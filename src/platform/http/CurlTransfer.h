#pragma once
// libcurl transfers that a stop request ends at once, on one multi handle per thread: the
// thread's event loop drives it through libcurl's socket interface while a transfer runs,
// and its wait also watches the stop descriptor (RunControl), so an HTTP request waiting
// on a slow peer is aborted within milliseconds, not at libcurl's next progress call.
// The multi handle, its timer and the epoll set of the transfers' sockets (one notifier
// for them all) are made at the thread's first transfer and kept until the thread ends
// (the main thread's: until the application object goes), so that a transfer costs no
// set-up of its own. Connections are not the
// multi handle's: each easy handle brings a share that keeps them (HttpRequest).
#include <curl/curl.h>

namespace vellumar {

// Performs easy as curl_easy_perform would and returns its result code. Runs on this
// thread while its event loop goes on (window events included): the loop sleeps until a
// socket of the transfer, a libcurl timer or the stop descriptor wants attention, so no
// other thread is woken on the way. A transfer started from inside that loop (nested)
// runs on the same multi handle. Throws RunStopped on a stop request or when the program
// is quitting; the transfer is aborted then. easy is removed from the multi handle again
// before this returns or throws.
CURLcode performTransferInEventLoop(CURL *easy);

} // namespace vellumar
