// The stop table of the waits without a browser: a stop request during each kind of wait
// ends the run at once, says what was already done, and leaves no file half-written.
// Each row measures the time from the request to the end of the run (printed; the
// requirement is half a second, asserted here with room for a busy machine).
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/StopClock.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/RunControl.h"
#include "publishers/rpcMT.h"
#include "sources/YahooSM.h"

#include <gtest/gtest.h>
#include <vector>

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

    const std::vector<StopRow> rows = {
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
    runStopTable(rows, settings, {kBoundMs, 10000});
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

} // namespace
