#pragma once
// libcurl transfers that a stop request ends at once, on one multi handle per thread, in
// one of two ways of waiting:
// - on a thread that serves windows (the thread of a QGuiApplication), in the thread's
//   event loop: it drives the multi handle through libcurl's socket interface while a
//   transfer runs, so window events go on, and its wait also watches the stop descriptor
//   (RunControl). The multi handle, its timer and the epoll set of the transfers' sockets
//   (one notifier for them all) are made at the thread's first transfer and kept.
// - on any other thread (a QCoreApplication's, as `vellumar autopost` runs, or a worker),
//   in poll() on the transfer's own sockets and the stop descriptor, with libcurl's
//   timeout, as curl_easy_perform waits: nothing else of the thread (timers, notifiers,
//   queued calls) runs until the transfer has ended; a signal's stop request reaches
//   the stop descriptor.
// Either way an HTTP request waiting on a slow peer is aborted within milliseconds, not
// at libcurl's next progress call. The thread's multi handles are kept until the thread
// ends (the main thread's: until the application object goes), so that a transfer costs
// no set-up of its own. Connections are not the multi handle's: each easy handle brings a
// share that keeps them (HttpRequest).
#include <curl/curl.h>
#include <optional>

namespace vellumar {

enum class TransferWait {
    EventLoop, // in the thread's event loop: window events, timers and notifiers go on
    Sockets,   // in poll() on the transfer's sockets and the stop descriptor alone
};

// The way this thread's transfers wait: EventLoop on the thread of a QGuiApplication,
// Sockets elsewhere, unless a TransferWaitOverride on this thread says otherwise.
TransferWait transferWaitOfThisThread();

// Makes this thread's transfers wait the given way while the object lives (for a thread
// whose event loop must go on during a transfer without serving windows).
class TransferWaitOverride {
public:
    explicit TransferWaitOverride(TransferWait wait);
    ~TransferWaitOverride();
    TransferWaitOverride(const TransferWaitOverride &) = delete;
    TransferWaitOverride &operator=(const TransferWaitOverride &) = delete;

private:
    std::optional<TransferWait> m_before;
};

// Performs easy as curl_easy_perform would and returns its result code, waiting the
// thread's way. In the event loop, a transfer started from inside that loop (nested)
// runs on the same multi handle. Throws RunStopped on a stop request, or (in the event
// loop) when the program is quitting; the transfer is aborted then. easy is removed from
// the multi handle again before this returns or throws.
CURLcode performTransfer(CURL *easy);

} // namespace vellumar
