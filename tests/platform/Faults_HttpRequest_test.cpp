// The fault table of the HTTP facility: each fault a service can show ends in a clear
// NetworkError naming the address and the plain cause, or in an ordinary response the caller judges; never a
// crash, a hang past the time-out, or a file descriptor left open.
#include "fakes/ErrorOf.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FaultServer.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/Settings.h"
#include "platform/XmlDocument.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::DeadAddress;
using vellumar::test::errorOf;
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
    // Only the time-out row runs with a short time-out: the others must not meet theirs,
    // however busy the machine.
    int timeoutSeconds = 60;
};

const Row kRows[] = {
    {"server down", nullptr, "GET", 0, "Could not connect to", -1},
    {"server down (POST)", nullptr, "POST", 0, "Could not connect to", -1},
    {"time-out", "/slow", "GET", 0, "did not answer within 1 seconds.\nTry again later; if the service is always this "
                                    "slow, set network/timeout_s", -1, Body::Unchecked, 1},
    {"one header too large", "/bigheader", "GET", 0, "one of its response headers is too large", -1},
    {"headers too large in all", "/bigheaders", "GET", 0, "sent response headers that are too large", -1},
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
    {
        HttpRequest warmUp(settings); // libcurl's one-time set-up opens what it keeps
        warmUp.open(QStringLiteral("GET"), server.url(QStringLiteral("/empty")));
        warmUp.send();
    }
    const int baseline = test::settledOpenFileCount(test::openFileCount());

    for (const Row &row : kRows) {
        SCOPED_TRACE(row.fault);
        QElapsedTimer clock;
        clock.start();
        {
            // A request keeps its connection while it lives: the descriptors are
            // counted once it has gone.
            const QString url = row.path ? server.url(QString::fromLatin1(row.path)) : dead.url();
            settings.networkTimeoutSeconds = row.timeoutSeconds;
            HttpRequest request(settings);
            request.open(QString::fromLatin1(row.method), url);
            if (row.message) {
                const NetworkError e = errorOf<NetworkError>([&] {
                    if (QLatin1String(row.method) == QLatin1String("POST"))
                        request.send(QStringLiteral("<methodCall/>"));
                    else
                        request.send();
                });
                EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.message().toStdString();
            } else {
                if (QLatin1String(row.method) == QLatin1String("POST"))
                    request.send(QStringLiteral("<methodCall/>"));
                else
                    request.send();
                EXPECT_EQ(request.status(), row.status);
                if (row.bodyBytes >= 0) {
                    EXPECT_EQ(request.responseBody().size(), row.bodyBytes);
                }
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
        }
        // The row's time-out, and some for the rest: never a hang.
        EXPECT_LT(clock.elapsed(), (row.timeoutSeconds + 30) * 1000);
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
    const NetworkError e = errorOf<NetworkError>([&] { request.send(); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("larger than 64 MB"))) << e.message().toStdString();
    EXPECT_TRUE(request.responseBody().isEmpty());
}

namespace {

enum class Credentials { None, Marked, AuthorizationHeader };
enum class Outcome {
    Refused,       // NetworkError naming the redirect target; nothing sent there
    FollowedPost,  // the blog's /xmlrpc.php got the same POST, body included
    FollowedGet,   // the target got a GET without the body
    SentOn,        // the request went on to the target and failed there (nothing listens)
};

struct RedirectRow {
    const char *what;
    int status;              // of the redirect
    const char *location;    // %BLOG%, %OTHER%, %DEAD% stand for those servers' ports
    const char *method;
    Credentials credentials;
    Outcome outcome;
};

const RedirectRow kRedirectRows[] = {
    {"307 to another port (another host)", 307, "http://127.0.0.1:%OTHER%/xmlrpc.php", "POST", Credentials::Marked,
     Outcome::Refused},
    {"302 to another port", 302, "http://127.0.0.1:%OTHER%/xmlrpc.php", "POST", Credentials::Marked, Outcome::Refused},
    {"308 to another host name, same port", 308, "http://localhost:%BLOG%/xmlrpc.php", "POST", Credentials::Marked,
     Outcome::Refused},
    {"https on another host", 301, "https://localhost:%DEAD%/xmlrpc.php", "POST", Credentials::Marked,
     Outcome::Refused},
    {"GET with Authorization to another port", 302, "http://127.0.0.1:%OTHER%/xmlrpc.php", "GET",
     Credentials::AuthorizationHeader, Outcome::Refused},
    {"301 on the same host keeps the POST", 301, "/xmlrpc.php", "POST", Credentials::Marked, Outcome::FollowedPost},
    {"302 on the same host keeps the POST", 302, "http://127.0.0.1:%BLOG%/xmlrpc.php", "POST", Credentials::Marked,
     Outcome::FollowedPost},
    {"307 on the same host", 307, "/xmlrpc.php", "POST", Credentials::AuthorizationHeader, Outcome::FollowedPost},
    {"303 asks for a GET", 303, "/xmlrpc.php", "POST", Credentials::Marked, Outcome::FollowedGet},
    {"http to https on the same host is followed", 301, "https://127.0.0.1:%DEAD%/xmlrpc.php", "POST",
     Credentials::Marked, Outcome::SentOn},
    {"302 to another host with a session in its query", 302, "http://127.0.0.1:%OTHER%/login.php?session=tok123#top",
     "POST", Credentials::Marked, Outcome::Refused},
    {"GET without credentials follows to another host", 302, "http://127.0.0.1:%OTHER%/feed", "GET",
     Credentials::None, Outcome::FollowedGet},
};

const char kBody[] = "<methodCall><param>secret-pass</param></methodCall>";
const char kAuthorization[] = "Basic c2VjcmV0LXBhc3M=";

bool holdsCredentials(const test::RecordedRequest &r)
{
    return r.body.find("secret-pass") != std::string::npos || r.hasHeader("Authorization");
}

} // namespace

// A redirect never carries the login to another host: the recording server on a second
// port sees no password and no Authorization header; the same blog keeps its POST.
TEST(HttpFaults, RedirectsOfRequestsWithCredentials)
{
    test::FakeHttpServer blog;
    test::FakeHttpServer other;
    DeadAddress dead;
    Settings settings;
    settings.networkTimeoutSeconds = 5;
    test::FakeResponse ok;
    ok.body = "<ok/>";
    blog.route("/xmlrpc.php", ok);
    other.route("/xmlrpc.php", ok);
    other.route("/feed", ok);

    for (const RedirectRow &row : kRedirectRows) {
        SCOPED_TRACE(row.what);
        blog.clearRequests();
        other.clearRequests();
        QString location = QString::fromLatin1(row.location);
        location.replace("%BLOG%", QString::number(blog.port()))
            .replace("%OTHER%", QString::number(other.port()))
            .replace("%DEAD%", QString::number(dead.port()));
        test::FakeResponse redirect;
        redirect.status = row.status;
        redirect.headers.emplace("Location", location.toStdString());
        blog.route("/moved", redirect);

        HttpRequest request(settings);
        request.open(QString::fromLatin1(row.method), blog.url("/moved"));
        if (row.credentials == Credentials::Marked)
            request.setCarriesCredentials();
        if (row.credentials == Credentials::AuthorizationHeader)
            request.setRequestHeader("Authorization", kAuthorization);
        QString error;
        try {
            if (QLatin1String(row.method) == QLatin1String("POST"))
                request.send(QString::fromLatin1(kBody));
            else
                request.send();
        } catch (const NetworkError &e) {
            error = e.message();
        }

        for (const auto &r : other.requests())
            EXPECT_FALSE(row.credentials != Credentials::None && holdsCredentials(r)) << "the login reached another host";
        const auto atBlog = blog.requests();
        switch (row.outcome) {
        case Outcome::Refused:
            // Named without its query and fragment, which may hold a session.
            EXPECT_TRUE(error.contains(location.left(location.indexOf(QRegularExpression(QStringLiteral("[?#]"))))))
                << error.toStdString();
            EXPECT_FALSE(error.contains(QLatin1String("tok123")) || error.contains(QLatin1String("#top"))) << error.toStdString();
            EXPECT_TRUE(other.requests().empty());
            EXPECT_EQ(atBlog.size(), 1u);
            break;
        case Outcome::FollowedPost:
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            ASSERT_EQ(atBlog.size(), 2u);
            EXPECT_EQ(atBlog[1].path, "/xmlrpc.php");
            EXPECT_EQ(atBlog[1].method, "POST");
            EXPECT_EQ(atBlog[1].body, kBody);
            EXPECT_EQ(request.status(), 200);
            EXPECT_EQ(request.responseBody(), "<ok/>");
            break;
        case Outcome::FollowedGet: {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            const auto at = row.credentials == Credentials::None ? other.requests() : atBlog;
            ASSERT_FALSE(at.empty());
            EXPECT_EQ(at.back().method, "GET");
            EXPECT_TRUE(at.back().body.empty());
            EXPECT_EQ(request.status(), 200);
            break;
        }
        case Outcome::SentOn:
            // Sent on to the redirect's target, which is down: the failure names that address.
            EXPECT_TRUE(error.startsWith("Could not connect to \"https://127.0.0.1:")) << error.toStdString();
            EXPECT_FALSE(error.contains("redirected")) << error.toStdString();
            break;
        }
    }
}

// A redirect loop on the same site ends with a message, as libcurl's limit did.
TEST(HttpFaults, ARedirectLoopWithCredentialsEnds)
{
    test::FakeHttpServer blog;
    Settings settings;
    settings.networkTimeoutSeconds = 5;
    test::FakeResponse loop;
    loop.status = 302;
    loop.headers.emplace("Location", "/loop");
    blog.route("/loop", loop);
    HttpRequest request(settings);
    request.open("POST", blog.url("/loop"));
    request.setCarriesCredentials();
    const NetworkError e = errorOf<NetworkError>([&] { request.send(QString::fromLatin1(kBody)); });
    EXPECT_TRUE(e.message().contains("redirected more than 10 times")) << e.message().toStdString();
    EXPECT_EQ(blog.requests().size(), 11u);
}
