// The fault table of the HTTP facility: each fault a service can show ends in a clear
// NetworkError naming the address and the plain cause, or in an ordinary response the caller judges; never a
// crash, a hang past the time-out, or a file descriptor left open.
#include "fakes/FaultServer.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/Settings.h"
#include "platform/XmlDocument.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::DeadAddress;
using vellumar::test::FaultServer;

namespace {

// What the body of an ordinary response must be.
enum class Body { Unchecked, NotXml, XmlRpcFault };

struct Row {
    const char *fault;
    const char *path;        // on the fault server; nullptr: the dead address
    const char *method;
    int status;              // expected status when the request succeeds
    const char *message;     // expected part of the NetworkError's message; nullptr: no error
    qsizetype bodyBytes;     // expected body size when the request succeeds; -1: do not check
    Body body = Body::Unchecked;
};

const Row kRows[] = {
    {"server down", nullptr, "GET", 0, "Could not connect to", -1},
    {"server down (POST)", nullptr, "POST", 0, "Could not connect to", -1},
    {"time-out", "/slow", "GET", 0, "did not answer within 1 seconds", -1},
    {"HTTP 500", "/500", "GET", 500, nullptr, -1},
    {"HTTP 500 (POST)", "/500", "POST", 500, nullptr, -1},
    {"body not XML", "/notxml", "GET", 200, nullptr, -1, Body::NotXml},
    {"XML-RPC fault", "/fault", "POST", 200, nullptr, -1, Body::XmlRpcFault},
    {"10 MB answer", "/bigjunk", "GET", 200, nullptr, 10 * 1024 * 1024},
    {"empty answer", "/empty", "GET", 200, nullptr, 0},
};

} // namespace

TEST(HttpFaults, EveryRowEndsCleanly)
{
    FaultServer server;
    DeadAddress dead;
    Settings settings;
    settings.networkTimeoutSeconds = 1;
    {
        HttpRequest warmUp(settings); // libcurl's one-time set-up opens what it keeps
        warmUp.open(QStringLiteral("GET"), server.url(QStringLiteral("/empty")));
        warmUp.send();
    }
    const int baseline = test::settledOpenFileCount(test::openFileCount());

    for (const Row &row : kRows) {
        SCOPED_TRACE(row.fault);
        const QString url = row.path ? server.url(QString::fromLatin1(row.path)) : dead.url();
        HttpRequest request(settings);
        request.open(QString::fromLatin1(row.method), url);
        QElapsedTimer clock;
        clock.start();
        if (row.message) {
            try {
                if (QLatin1String(row.method) == QLatin1String("POST"))
                    request.send(QStringLiteral("<methodCall/>"));
                else
                    request.send();
                ADD_FAILURE() << "no error raised";
            } catch (const NetworkError &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.message().toStdString();
            }
        } else {
            if (QLatin1String(row.method) == QLatin1String("POST"))
                request.send(QStringLiteral("<methodCall/>"));
            else
                request.send();
            EXPECT_EQ(request.status(), row.status);
            if (row.bodyBytes >= 0)
                EXPECT_EQ(request.responseBody().size(), row.bodyBytes);
            XmlDocument answer;
            switch (row.body) {
            case Body::NotXml:
                // Handed on as it came; it does not parse, and the reason says why.
                EXPECT_EQ(request.responseText(), QStringLiteral("<html><body>Service unavailable & <b>back soon</body>"));
                EXPECT_FALSE(answer.loadXml(request.responseBody(), request.contentType()));
                EXPECT_FALSE(answer.parseError().reason.isEmpty());
                break;
            case Body::XmlRpcFault:
                // Handed on as it came; the fault's string can be read from it.
                ASSERT_TRUE(answer.loadXml(request.responseBody(), request.contentType()));
                EXPECT_EQ(answer.selectSingleNode(QStringLiteral("//fault//string")).text(), FaultServer::faultString());
                break;
            case Body::Unchecked:
                break;
            }
        }
        // One second of time-out, and a little for the rest: never a hang.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_LE(test::settledOpenFileCount(baseline), baseline) << "a file descriptor was left open";
    }
}

// An answer past the facility's limit (64 MB) is refused with a message, not held.
TEST(HttpFaults, OversizedAnswerIsRefused)
{
    FaultServer server;
    Settings settings;
    settings.networkTimeoutSeconds = 30;
    HttpRequest request(settings);
    request.open(QStringLiteral("GET"), server.url(QStringLiteral("/huge")));
    try {
        request.send();
        ADD_FAILURE() << "an 80 MB answer was taken";
    } catch (const NetworkError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("larger than 64 MB"))) << e.message().toStdString();
    }
    EXPECT_TRUE(request.responseBody().isEmpty());
}
