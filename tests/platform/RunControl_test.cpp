// A stop request ends a transfer at once, also on a request object that has already sent
// many requests over its one connection.
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "fakes/FakeHttpServer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vellumar;

namespace {

// Many requests on one request object (one connection), then one whose answer would come
// long after a stop: the stop still ends it at once.
TEST(StopRequest, EndsATransferAtOnceAfterManyRequests)
{
    test::FakeHttpServer server;
    server.route("/ok", test::FakeResponse{200, "text/plain", "ok"});
    server.route("/slow", test::FakeResponse{200, "text/plain", "late", 60000});
    Settings settings;
    settings.networkTimeoutSeconds = 120;
    HttpRequest request(settings);
    for (int i = 0; i < 30; ++i) {
        request.open("GET", server.url(QStringLiteral("/ok")));
        request.send();
        ASSERT_EQ(request.responseText(), "ok");
    }
    QElapsedTimer clock;
    QTimer::singleShot(200, [&] {
        clock.start();
        RunControl::requestStop();
    });
    request.open("GET", server.url(QStringLiteral("/slow")));
    EXPECT_THROW(request.send(), RunStopped);
    const qint64 afterStop = clock.elapsed();
    RunControl::clearStop();
    EXPECT_LT(afterStop, 5000); // the answer would take 60 s; room for a busy machine
}

} // namespace
