#pragma once
// One libcurl transfer that a stop request ends at once: the easy handle runs in a multi
// handle whose wait also watches the stop descriptor (RunControl), so an HTTP request
// waiting on a slow peer is aborted within milliseconds, not at libcurl's next progress
// call.
#include <curl/curl.h>

namespace vellumar {

// Performs easy as curl_easy_perform would and returns its result code. Runs on this
// thread while its event loop goes on (window events included): the loop sleeps until a
// socket of the transfer, a libcurl timer or the stop descriptor wants attention, so no
// other thread is woken on the way. Throws RunStopped on a stop request or when the
// program is quitting; the transfer is aborted then.
CURLcode performTransferInEventLoop(CURL *easy);

} // namespace vellumar
