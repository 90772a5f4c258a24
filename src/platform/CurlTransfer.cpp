#include "platform/CurlTransfer.h"

#include "platform/RunControl.h"

#include <memory>

namespace vellumar {
namespace {

struct MultiDeleter {
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};

} // namespace

CURLcode performTransfer(CURL *easy, OnStop onStop)
{
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_FAILED_INIT;

    const int stopFd = RunControl::stopDescriptor();
    const bool watchStop = onStop == OnStop::Abort && stopFd >= 0;
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        if (onStop == OnStop::Abort && RunControl::stopRequested()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
        if (done || running == 0) {
            done = true;
            break;
        }
        // Sleeps until the socket, a curl timer or the stop descriptor wants attention.
        curl_waitfd stop{stopFd, CURL_WAIT_POLLIN, 0};
        if (curl_multi_poll(multi.get(), watchStop ? &stop : nullptr, watchStop ? 1 : 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

} // namespace vellumar
