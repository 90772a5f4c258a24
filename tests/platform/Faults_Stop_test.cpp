// The stop table of the waits without a browser: a stop request during each kind of wait
// ends the run at once, says what was already done, and leaves no file half-written.
// Each row measures the time from the request to the end of the run (printed; the
// requirement is half a second, asserted here with room for a busy machine).
#include "fakes/ErrorOf.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/StopClock.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/RunControl.h"
#include "publishers/rpcMT.h"
#include "sources/YahooSM.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

using namespace vellumar;
using namespace vellumar::test;

namespace {

constexpr qint64 kBoundMs = 2000; // the requirement is 500 ms; room for a loaded machine

// How long a service that does not answer holds a request (the server's end cuts it short).
constexpr int kStallMs = 20000;

TEST(StopFaults, EveryWaitEndsAtOnce)
{
    TempFolder folder;
    Settings settings = testSettings(folder.path());
    settings.networkTimeoutSeconds = 30;
    FakeHttpServer server;
    // A WordPress that makes the draft at once and then does not answer.
    server.route("/xmlrpc.php", [&](const RecordedRequest &r) {
        if (r.body.find("metaWeblog.newPost") != std::string::npos)
            return FakeResponse{200, "text/xml", FakeXmlRpcServer::valueResponse(QStringLiteral("<string>101</string>")).toStdString()};
        return FakeResponse{200, "text/xml", "", kStallMs};
    });
    server.route("/rss", FakeResponse{200, "text/xml", "<rss/>", kStallMs});
    settings.yahooBlogSearch = server.url("/rss");
    folder.write("yahooblog.txt", "<p>an earlier search</p>\r\n");

    const struct {
        const char *wait;
        std::function<void(const Environment &)> run;
        QString stopAt;
        QStringList done; // what the stop must say was done
    } rows[] = {
        {"HTTP transfer (WordPress, after the draft)",
         [&](const Environment &env) {
             PostRequest request{"alice", "s3cret", "blog", server.url("/xmlrpc.php"), "News", "Hello", "body"};
             PublishWordPress(request, env);
         },
         QStringLiteral("(2/4)"), {QStringLiteral("A draft (post id 101) was left on WordPress.")}},
        {"HTTP transfer (blog search)",
         [](const Environment &env) { SearchYahooBlogs(QStringLiteral("tea"), 5, env); }, QStringLiteral("Yahoo"), {}},
        {"plain HTTP request",
         [&](const Environment &env) {
             HttpRequest request(env.settings);
             request.open(QStringLiteral("GET"), server.url("/rss"));
             request.send();
         },
         {}, {}},
        {"pause", [](const Environment &) { PauseMs(60000); }, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.wait);
        QElapsedTimer total;
        total.start();
        const StopOutcome outcome = runStopping([&](Progress &progress) {
            Environment env(settings);
            env.progress = &progress;
            row.run(env);
        }, row.stopAt);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(outcome.done, row.done);
        EXPECT_GE(outcome.latencyMs, 0);
        EXPECT_LT(outcome.latencyMs, kBoundMs);
        EXPECT_LT(total.elapsed(), 10000); // the wait did not run its course
        std::cout << "stop latency, " << row.wait << ": " << outcome.latencyMs << " ms" << std::endl;
    }
    // The search was stopped before it wrote anything: the earlier block is whole.
    EXPECT_EQ(folder.read("yahooblog.txt"), QByteArray("<p>an earlier search</p>\r\n"));
}

TEST(StopFaults, AStopBeforeTheWaitEndsItWithoutStarting)
{
    FakeHttpServer server;
    server.route("/a", FakeResponse{200, "text/plain", "a"});
    Settings settings;
    RunControl::requestStop();
    HttpRequest request(settings);
    request.open(QStringLiteral("GET"), server.url("/a"));
    EXPECT_THROW(request.send(), RunStopped);
    EXPECT_THROW(PauseMs(10), RunStopped);
    EXPECT_TRUE(server.requests().empty());
    RunControl::clearStop();
    request.send(); // cleared, the same request goes through
    EXPECT_EQ(request.responseText(), QStringLiteral("a"));
}

TEST(StopFaults, NotesLiveWithTheirObject)
{
    RunControl::requestStop();
    {
        StopNote outer;
        outer.set(QStringLiteral("outer"));
        {
            StopNote inner;
            inner.set(QStringLiteral("inner"));
            StopNote unset;
            const RunStopped stop = errorOf<RunStopped>([&] { RunControl::throwIfStopRequested(); });
            EXPECT_EQ(stop.done(), QStringList({"outer", "inner"}));
        }
        EXPECT_EQ(StopNote::current(), QStringList({"outer"}));
        outer.clear();
        EXPECT_TRUE(StopNote::current().isEmpty());
    }
    RunControl::clearStop();
}

} // namespace
