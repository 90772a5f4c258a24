// The thread that serves the windows waits for its HTTP transfers in its event loop, so
// the windows go on meanwhile; another thread of the same program waits on its sockets.
#include "platform/Settings.h"
#include "platform/http/CurlTransfer.h"
#include "platform/http/HttpRequest.h"

#include "fakes/FakeHttpServer.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace vellumar;

namespace {

TEST(TransferWait, TheWindowsThreadWaitsInItsEventLoopAndAnotherOnItsSockets)
{
    EXPECT_EQ(transferWaitOfThisThread(), TransferWait::EventLoop);
    TransferWait other = TransferWait::EventLoop;
    std::thread([&] { other = transferWaitOfThisThread(); }).join();
    EXPECT_EQ(other, TransferWait::Sockets);
}

// The server answers only once a window has been repainted by the loop, so the answer
// comes only if the window's events went on while the request waited.
TEST(TransferWait, AWindowIsServedDuringATransfer)
{
    test::FakeHttpServer server;
    std::mutex mutex;
    std::condition_variable changed;
    bool served = false;
    server.route("/after-window", [&](const test::RecordedRequest &) {
        std::unique_lock lock(mutex);
        const bool inTime = changed.wait_for(lock, std::chrono::seconds(30), [&] { return served; });
        return test::FakeResponse{200, "text/plain", inTime ? "after the window" : "no window event"};
    });
    QWidget window;
    window.show();
    QTimer::singleShot(100, &window, [&] {
        window.setWindowTitle(QStringLiteral("served")); // an event of the window, handled by the loop
        const std::lock_guard lock(mutex);
        served = true;
        changed.notify_all();
    });
    Settings settings;
    settings.networkTimeoutSeconds = 60;
    HttpRequest request(settings);
    request.open(QStringLiteral("GET"), server.url(QStringLiteral("/after-window")));
    request.send();
    EXPECT_EQ(request.responseText(), QStringLiteral("after the window"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("served"));
}

} // namespace
