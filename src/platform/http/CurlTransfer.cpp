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
#include <set>
#include <sys/epoll.h>
#include <unistd.h>

namespace vellumar {
namespace {

// The thread's multi handle with what drives it: a timer for libcurl's time-outs and one
// epoll set holding the transfers' sockets, watched by a single notifier. Sockets come and
// go in the epoll set alone, so the event loop's own set of descriptors never changes
// during a transfer (each change of it would wake the loop once more). These stay.
class TransferEngine {
public:
    TransferEngine() : m_multi(curl_multi_init()), m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { actInSlot(CURL_SOCKET_TIMEOUT, 0); });
        if (m_epoll >= 0) {
            m_ready = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
            QObject::connect(m_ready.get(), &QSocketNotifier::activated, [this] { onReady(); });
        }
        if (m_multi) {
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &TransferEngine::onSocket);
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &TransferEngine::onTimer);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        }
    }

    ~TransferEngine()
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
    TransferEngine(const TransferEngine &) = delete;
    TransferEngine &operator=(const TransferEngine &) = delete;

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
        return static_cast<TransferEngine *>(self)->watch(socket, what) ? 0 : -1;
    }

    static int onTimer(CURLM *, long timeoutMs, void *self)
    {
        QTimer &timer = static_cast<TransferEngine *>(self)->m_timer;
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

thread_local std::unique_ptr<TransferEngine> t_engine;

// The main thread's engine goes with the application object, while its event dispatcher
// is still there; another thread's goes when the thread ends.
void dropMainThreadEngine() { t_engine.reset(); }

TransferEngine &engine()
{
    if (!t_engine) {
        t_engine = std::make_unique<TransferEngine>();
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            qAddPostRoutine(dropMainThreadEngine);
    }
    return *t_engine;
}

} // namespace

CURLcode performTransferInEventLoop(CURL *easy)
{
    RunControl::throwIfStopRequested();
    return engine().run(easy);
}

} // namespace vellumar
