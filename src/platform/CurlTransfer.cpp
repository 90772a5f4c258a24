#include "platform/CurlTransfer.h"

#include "platform/EventLoopWait.h"
#include "platform/RunControl.h"

#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>

namespace vellumar {
namespace {

struct MultiDeleter {
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};

// One transfer driven by this thread's event loop through libcurl's socket interface.
class LoopTransfer {
public:
    LoopTransfer(CURLM *multi, CURL *easy) : m_multi(multi), m_easy(easy)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &LoopTransfer::onSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &LoopTransfer::onTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    }

    // The multi handle outlives this object: it must not call back into it.
    ~LoopTransfer()
    {
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
    }
    LoopTransfer(const LoopTransfer &) = delete;
    LoopTransfer &operator=(const LoopTransfer &) = delete;

    CURLcode run()
    {
        if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) // starts the timer at 0 ms
            return CURLE_FAILED_INIT;
        const WaitEnd end = waitInEventLoop([this] { return m_done; }, -1);
        m_timer.stop();
        curl_multi_remove_handle(m_multi, m_easy);
        throwIfStopped(end); // a stop, or the program quitting
        return m_result;
    }

private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read, write;
    };

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        static_cast<LoopTransfer *>(self)->watch(socket, what);
        return 0;
    }

    static int onTimer(CURLM *, long timeoutMs, void *self)
    {
        QTimer &timer = static_cast<LoopTransfer *>(self)->m_timer;
        if (timeoutMs < 0)
            timer.stop();
        else
            timer.start(static_cast<int>(timeoutMs));
        return 0;
    }

    // Notifiers are disabled, not deleted, when libcurl lets a socket go: the call may come
    // from inside one of their own signals. They go with the transfer.
    void watch(curl_socket_t socket, int what)
    {
        Watch &w = m_watches[socket];
        auto ensure = [&](std::unique_ptr<QSocketNotifier> &notifier, QSocketNotifier::Type type, int flag) {
            if (!notifier) {
                notifier = std::make_unique<QSocketNotifier>(socket, type);
                QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, socket, flag] { act(socket, flag); });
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

    void act(curl_socket_t socket, int flags)
    {
        if (m_done)
            return;
        int running = 0;
        if (curl_multi_socket_action(m_multi, socket, flags, &running) != CURLM_OK) {
            m_result = CURLE_FAILED_INIT;
            m_done = true;
        }
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
                m_result = message->data.result;
                m_done = true;
            }
        }
        if (m_done)
            wakeWaiters();
    }

    CURLM *m_multi;
    CURL *m_easy;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
};

} // namespace

CURLcode performTransferInEventLoop(CURL *easy)
{
    RunControl::throwIfStopRequested();
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    return LoopTransfer(multi.get(), easy).run();
}


} // namespace vellumar
