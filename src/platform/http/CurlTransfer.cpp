#include "platform/http/CurlTransfer.h"

#include "platform/EventLoopWait.h"
#include "platform/RunControl.h"
#include "platform/UnexpectedError.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/epoll.h>
#include <unistd.h>

namespace vellumar {
namespace {

// The multi handle of a thread whose transfers wait in its event loop, with what drives
// it there: a timer for libcurl's time-outs and one epoll set holding the transfers'
// sockets, watched by a single notifier. Sockets come and go in the epoll set alone, so
// the event loop's own set of descriptors never changes during a transfer (each change of
// it would wake the loop once more). These stay.
class EventLoopEngine {
public:
    EventLoopEngine() : m_multi(curl_multi_init()), m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { actInSlot(CURL_SOCKET_TIMEOUT, 0); });
        if (m_epoll >= 0) {
            m_ready = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
            QObject::connect(m_ready.get(), &QSocketNotifier::activated, [this] { onReady(); });
        }
        if (m_multi) {
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &EventLoopEngine::onSocket);
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &EventLoopEngine::onTimer);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        }
    }

    ~EventLoopEngine()
    {
        m_timer.stop();
        m_ready.reset();
        if (m_multi) {
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
            curl_multi_cleanup(m_multi);
        }
        if (m_epoll >= 0)
            ::close(m_epoll);
    }
    EventLoopEngine(const EventLoopEngine &) = delete;
    EventLoopEngine &operator=(const EventLoopEngine &) = delete;

    CURLcode run(CURL *easy)
    {
        if (!m_multi || m_epoll < 0)
            return CURLE_OUT_OF_MEMORY;
        Outcome &outcome = m_running[easy];
        outcome = Outcome{};
        if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) { // starts the timer at 0 ms
            m_running.erase(easy);
            return CURLE_FAILED_INIT;
        }
        const WaitEnd end = waitInEventLoop([&outcome] { return outcome.done; }, -1);
        const CURLcode result = outcome.result;
        m_running.erase(easy);
        curl_multi_remove_handle(m_multi, easy); // libcurl lets go of the handle's sockets
        if (m_running.empty())
            m_timer.stop();
        throwIfStopped(end); // a stop, or the program quitting
        return result;
    }

private:
    struct Outcome {
        bool done = false;
        CURLcode result = CURLE_OK;
    };

    // libcurl's C frames must not be unwound: a failure here aborts the transfer instead.
    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        return static_cast<EventLoopEngine *>(self)->watch(socket, what) ? 0 : -1;
    }

    static int onTimer(CURLM *, long timeoutMs, void *self)
    {
        QTimer &timer = static_cast<EventLoopEngine *>(self)->m_timer;
        if (timeoutMs < 0)
            timer.stop();
        else
            timer.start(static_cast<int>(timeoutMs));
        return 0;
    }

    // The socket's entry in the epoll set, as libcurl wants it watched.
    bool watch(curl_socket_t socket, int what)
    {
        if (what == CURL_POLL_REMOVE) {
            unwatch(socket);
            return true;
        }
        epoll_event event{};
        event.data.fd = socket;
        if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
            event.events |= EPOLLIN;
        if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
            event.events |= EPOLLOUT;
        // The set is asked first for what it is believed to hold; a socket closed meanwhile
        // left the set by itself (and its number may be a new socket's), hence the other
        // operation when the first finds it otherwise.
        const bool held = m_watched.count(socket) != 0;
        const bool set = ::epoll_ctl(m_epoll, held ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &event) == 0
            || (errno == (held ? ENOENT : EEXIST)
                && ::epoll_ctl(m_epoll, held ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, socket, &event) == 0);
        if (set)
            m_watched.insert(socket);
        return set;
    }

    void unwatch(curl_socket_t socket)
    {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr); // already gone with a closed socket
        m_watched.erase(socket);
    }

    // Hands libcurl every socket of the epoll set that is ready. With no transfer under
    // way a ready socket is only taken out of the set (libcurl watches it again when a
    // transfer uses it), so that it cannot keep waking the loop.
    void onReady()
    {
        epoll_event events[16];
        const int count = ::epoll_wait(m_epoll, events, 16, 0);
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (m_running.empty()) {
                unwatch(fd);
                continue;
            }
            int flags = 0;
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLRDHUP))
                flags |= CURL_CSELECT_IN;
            if (events[i].events & EPOLLOUT)
                flags |= CURL_CSELECT_OUT;
            if (events[i].events & EPOLLERR)
                flags |= CURL_CSELECT_ERR;
            actInSlot(fd, flags);
        }
    }

    // A slot must not throw: a failure ends the transfers under way (as CURLE_FAILED_INIT).
    void actInSlot(curl_socket_t socket, int flags)
    {
        bool acted = false;
        runInSlot("the HTTP transfer", [&] {
            act(socket, flags);
            acted = true;
        });
        if (acted)
            return;
        for (auto &[easy, outcome] : m_running) {
            if (!outcome.done)
                outcome = Outcome{true, CURLE_FAILED_INIT};
        }
        runInSlot("the HTTP transfer", [] { wakeWaiters(); });
    }

    void act(curl_socket_t socket, int flags)
    {
        if (m_running.empty())
            return;
        int running = 0;
        const bool failed = curl_multi_socket_action(m_multi, socket, flags, &running) != CURLM_OK;
        bool finished = false;
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
            const auto it = m_running.find(message->easy_handle);
            if (message->msg == CURLMSG_DONE && it != m_running.end()) {
                it->second = Outcome{true, message->data.result};
                finished = true;
            }
        }
        if (failed) {
            for (auto &[easy, outcome] : m_running) {
                if (!outcome.done)
                    outcome = Outcome{true, CURLE_FAILED_INIT};
            }
            finished = true;
        }
        if (finished)
            wakeWaiters();
    }

    CURLM *m_multi;
    int m_epoll;
    QTimer m_timer;
    std::unique_ptr<QSocketNotifier> m_ready; // on m_epoll
    std::map<CURL *, Outcome> m_running; // the transfers on this thread, nested ones included
    std::set<curl_socket_t> m_watched;   // the sockets believed to be in the epoll set
};

// The thread's multi handle for a thread that serves no windows: a transfer waits in
// poll() (curl_multi_poll) on its own sockets and the stop descriptor, with libcurl's
// timeout, as curl_easy_perform would, and nothing else of the thread runs meanwhile.
class SocketEngine {
public:
    SocketEngine() : m_multi(curl_multi_init()) {}
    ~SocketEngine()
    {
        if (m_multi)
            curl_multi_cleanup(m_multi);
    }
    SocketEngine(const SocketEngine &) = delete;
    SocketEngine &operator=(const SocketEngine &) = delete;

    CURLcode run(CURL *easy)
    {
        if (!m_multi)
            return CURLE_OUT_OF_MEMORY;
        if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
            return CURLE_FAILED_INIT;
        CURLcode result = CURLE_OK;
        bool stopped = false;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (const std::optional<CURLcode> done = finished(easy)) {
                result = *done;
                break;
            }
            // libcurl shortens the wait to its own next time-out; a signal (EINTR) or the
            // stop descriptor ends it at once.
            curl_waitfd stop{RunControl::stopDescriptor(), CURL_WAIT_POLLIN, 0};
            const bool watchStop = stop.fd >= 0;
            if (curl_multi_poll(m_multi, watchStop ? &stop : nullptr, watchStop ? 1 : 0, kLongestPollMs, nullptr)
                != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (RunControl::stopRequested()) {
                stopped = true;
                break;
            }
        }
        curl_multi_remove_handle(m_multi, easy);
        if (stopped)
            RunControl::throwIfStopRequested();
        return result;
    }

private:
    // The longest single wait; libcurl's own time-outs end it sooner.
    static constexpr int kLongestPollMs = 60 * 1000;

    std::optional<CURLcode> finished(CURL *easy)
    {
        std::optional<CURLcode> result;
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
        }
        return result;
    }

    CURLM *m_multi;
};

thread_local std::unique_ptr<EventLoopEngine> t_eventLoopEngine;
thread_local std::unique_ptr<SocketEngine> t_socketEngine;
thread_local std::optional<TransferWait> t_forcedWait;

// The main thread's engines go with the application object (the event-loop one while its
// event dispatcher is still there); another thread's go when the thread ends.
void dropMainThreadEngines()
{
    t_eventLoopEngine.reset();
    t_socketEngine.reset();
}

template <typename Engine>
Engine &engine(std::unique_ptr<Engine> &held)
{
    if (!held) {
        held = std::make_unique<Engine>();
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            qAddPostRoutine(dropMainThreadEngines);
    }
    return *held;
}

} // namespace

TransferWait transferWaitOfThisThread()
{
    if (t_forcedWait)
        return *t_forcedWait;
    const QCoreApplication *app = QCoreApplication::instance();
    const bool servesWindows = app && app->thread() == QThread::currentThread() && app->inherits("QGuiApplication");
    return servesWindows ? TransferWait::EventLoop : TransferWait::Sockets;
}

TransferWaitOverride::TransferWaitOverride(TransferWait wait) : m_before(t_forcedWait) { t_forcedWait = wait; }

TransferWaitOverride::~TransferWaitOverride() { t_forcedWait = m_before; }

CURLcode performTransfer(CURL *easy)
{
    RunControl::throwIfStopRequested();
    if (transferWaitOfThisThread() == TransferWait::EventLoop)
        return engine(t_eventLoopEngine).run(easy);
    return engine(t_socketEngine).run(easy);
}

} // namespace vellumar
