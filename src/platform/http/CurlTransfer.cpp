#include "platform/http/CurlTransfer.h"

#include "platform/EventLoopWait.h"
#include "platform/RunControl.h"
#include "platform/UnexpectedError.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <map>
#include <memory>

namespace vellumar {
namespace {

// The thread's multi handle with what drives it: a timer for libcurl's time-outs and a
// notifier pair per socket. Transfers come and go; these stay.
class TransferEngine {
public:
    TransferEngine() : m_multi(curl_multi_init())
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { actInSlot(CURL_SOCKET_TIMEOUT, 0); });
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
        m_watches.clear();
        if (m_multi) {
            curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
            curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
            curl_multi_cleanup(m_multi);
        }
    }
    TransferEngine(const TransferEngine &) = delete;
    TransferEngine &operator=(const TransferEngine &) = delete;

    CURLcode run(CURL *easy)
    {
        if (!m_multi)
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
        curl_multi_remove_handle(m_multi, easy);
        if (m_running.empty()) {
            // libcurl has let go of every socket with the last handle; a notifier left on
            // would watch a descriptor that may be closed before the next transfer.
            m_timer.stop();
            for (auto &[socket, w] : m_watches) {
                if (w.read)
                    w.read->setEnabled(false);
                if (w.write)
                    w.write->setEnabled(false);
            }
        }
        throwIfStopped(end); // a stop, or the program quitting
        return result;
    }

private:
    struct Outcome {
        bool done = false;
        CURLcode result = CURLE_OK;
    };
    struct Watch {
        std::unique_ptr<QSocketNotifier> read, write;
    };

    // libcurl's C frames must not be unwound: a failure here aborts the transfer instead.
    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        try {
            static_cast<TransferEngine *>(self)->watch(socket, what);
            return 0;
        } catch (...) {
            reportUnexpected(QStringLiteral("the HTTP socket watch"), std::current_exception());
            return -1;
        }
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

    // Notifiers are disabled, not deleted, when libcurl lets a socket go: the call may come
    // from inside one of their own signals. They are kept for the next socket of that
    // number (a kept connection is watched again by each transfer that reuses it).
    void watch(curl_socket_t socket, int what)
    {
        Watch &w = m_watches[socket];
        auto ensure = [&](std::unique_ptr<QSocketNotifier> &notifier, QSocketNotifier::Type type, int flag) {
            if (!notifier) {
                notifier = std::make_unique<QSocketNotifier>(socket, type);
                QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, socket, flag] { actInSlot(socket, flag); });
            }
        };
        const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (wantRead)
            ensure(w.read, QSocketNotifier::Read, CURL_CSELECT_IN);
        if (wantWrite)
            ensure(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
        if (w.read)
            w.read->setEnabled(wantRead);
        if (w.write)
            w.write->setEnabled(wantWrite);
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
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    std::map<CURL *, Outcome> m_running; // the transfers on this thread, nested ones included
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
