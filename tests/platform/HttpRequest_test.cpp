#include "platform/CodePage.h"
#include "platform/EventLoopWait.h"
#include "platform/Errors.h"
#include "platform/http/CurlTransfer.h"
#include "platform/http/HttpRequest.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"

#include "fakes/ErrorOf.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/LoopbackServer.h"
#include "fakes/QtPrinters.h"
#include "fakes/RawHttpCapture.h"
#include "fakes/StopClock.h"
#include "fakes/StopLater.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QStringList>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <netinet/in.h>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unistd.h>

using namespace vellumar;
using vellumar::test::errorOf;
using vellumar::test::StopLater;

namespace {

// A loopback server with the answers the request tests need.
class Server : public test::FakeHttpServer {
public:
    Server()
    {
        route("/text", test::FakeResponse{200, "text/plain; charset=utf-8", "héllo"});
        route("/sjis", test::FakeResponse{200, "text/html; charset=Shift_JIS",
                                          CodePage::cp932().encode(QStringLiteral("日本語")).toStdString()});
        route("/xmldecl", test::FakeResponse{200, "text/xml",
                                             "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\xA4\xA2</a>"});
        route("/moved", test::FakeResponse{302, "text/plain", "", 0, {{"Location", "/text"}}});
        route("/fail", test::FakeResponse{500, "text/html", "<html>broken</html>"});
        route("/echo", test::FakeResponse{200, "text/plain", "ok"});
    }
    // An answer that comes only after delayMs (or when the server stops).
    void slow(int delayMs) { route("/slow", test::FakeResponse{200, "text/plain", "late", delayMs}); }
    QString url(const char *path) const { return FakeHttpServer::url(QLatin1String(path)); }
    test::RecordedRequest last() const { return requests().back(); }
};

Settings quickSettings(int timeout = 10)
{
    Settings s;
    s.networkTimeoutSeconds = timeout;
    return s;
}

// Both ways a transfer waits, for the tests that must hold for each.
const TransferWait kBothWaits[] = {TransferWait::EventLoop, TransferWait::Sockets};

const char *nameOf(TransferWait wait) { return wait == TransferWait::EventLoop ? "in the event loop" : "on its sockets"; }

TEST(HttpRequest, DecodesByCharsetThenXmlDeclarationThenUtf8)
{
    Server server;
    struct Case { const char *path; QString text; };
    const Case cases[] = {
        {"/text", QStringLiteral("héllo")},
        {"/sjis", QStringLiteral("日本語")},
        {"/xmldecl", QStringLiteral("<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>あ</a>")},
        {"/moved", QStringLiteral("héllo")}, // redirect followed
    };
    HttpRequest request(quickSettings());
    for (const Case &c : cases) {
        request.open("GET", server.url(c.path));
        request.send();
        EXPECT_EQ(request.status(), 200) << c.path;
        EXPECT_EQ(request.responseText(), c.text) << c.path;
    }
}

TEST(HttpRequest, ErrorStatusIsAnOrdinaryResponse)
{
    Server server;
    HttpRequest request(quickSettings());
    request.open("GET", server.url("/fail"));
    request.send();
    EXPECT_EQ(request.status(), 500);
    EXPECT_EQ(request.responseText(), "<html>broken</html>");
}

TEST(HttpRequest, PostSendsUtf8BodyAndEmptyHeader)
{
    Server server;
    HttpRequest request(quickSettings());
    request.open("POST", server.url("/echo"));
    request.setRequestHeader("User-Agent", "");
    request.send(QStringLiteral("<x>日本</x>"));
    EXPECT_EQ(request.responseText(), "ok");
    EXPECT_EQ(server.last().method, "POST");
    EXPECT_EQ(server.last().body, "<x>日本</x>");
    request.open("POST", server.url("/echo"));
    request.send(); // no body: an empty POST
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.last().method, "POST");
    EXPECT_EQ(server.last().body, "");
}

// cpp-httplib drops headers without a value, so the raw request is read off a socket.
TEST(HttpRequest, EmptyHeaderValueIsSentEmpty)
{
    test::RawHttpCapture peer("");
    HttpRequest request(quickSettings());
    request.open("POST", peer.url());
    request.setRequestHeader("User-Agent", "");
    request.send(QStringLiteral("x"));
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].first.contains("\r\nUser-Agent:\r\n")) << requests[0].first.toStdString();
    EXPECT_EQ(requests[0].second, "x");
}

TEST(HttpRequest, RequestThatCannotBeMadeNamesHostAndCause)
{
    HttpRequest request(quickSettings());
    request.open("GET", QStringLiteral("http://127.0.0.1:9/nothing"));
    const NetworkError e = errorOf<NetworkError>([&] { request.send(); });
    EXPECT_TRUE(e.message().contains("127.0.0.1")) << e.message().toStdString();
    // The plain cause first, libcurl's own text on the last line.
    const QStringList lines = e.message().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.first().startsWith("Could not connect to \"http://127.0.0.1:9/nothing\"")) << e.message().toStdString();
    EXPECT_TRUE(lines.last().startsWith("Details: ")) << e.message().toStdString();
}

TEST(HttpRequest, OnlyWebSchemesAreFetched)
{
    HttpRequest request(quickSettings());
    request.open("GET", QStringLiteral("file:///etc/passwd"));
    EXPECT_THROW(request.send(), NetworkError);
}

// The answer would come long after the time-out: only the time-out ends the request.
TEST(HttpRequest, TimeOutIsAnError)
{
    Server server;
    server.slow(60000);
    HttpRequest request(quickSettings(1));
    request.open("GET", server.url("/slow"));
    const NetworkError e = errorOf<NetworkError>([&] { request.send(); });
    EXPECT_TRUE(e.message().contains("127.0.0.1")) << e.message().toStdString();
}

// The server answers only once a timer of the caller's event loop has fired, so the
// answer arrives only if the loop kept turning while the request waited.
TEST(HttpRequest, EventLoopRunsDuringTransfer)
{
    const TransferWaitOverride inLoop(TransferWait::EventLoop);
    Server server;
    std::mutex mutex;
    std::condition_variable fired;
    bool ticked = false;
    server.route("/after-tick", [&](const test::RecordedRequest &) {
        std::unique_lock lock(mutex);
        const bool inTime = fired.wait_for(lock, std::chrono::seconds(30), [&] { return ticked; });
        return test::FakeResponse{200, "text/plain", inTime ? "after the tick" : "no tick"};
    });
    QTimer::singleShot(100, [&] {
        std::lock_guard lock(mutex);
        ticked = true;
        fired.notify_all();
    });
    HttpRequest request(quickSettings(60));
    request.open("GET", server.url("/after-tick"));
    request.send();
    EXPECT_EQ(request.responseText(), "after the tick");
}

// A timer of the caller's loop fires during a transfer and makes a second request; the
// server holds the first answer until the second request has ended, so the first ends
// only if both transfers run in the same loop without waiting for each other.
TEST(HttpRequest, NestedRequestDuringTransfer)
{
    const TransferWaitOverride inLoop(TransferWait::EventLoop);
    Server server;
    std::mutex mutex;
    std::condition_variable changed;
    bool innerDone = false;
    server.route("/after-inner", [&](const test::RecordedRequest &) {
        std::unique_lock lock(mutex);
        const bool inTime = changed.wait_for(lock, std::chrono::seconds(30), [&] { return innerDone; });
        return test::FakeResponse{200, "text/plain", inTime ? "after the inner one" : "no inner request"};
    });
    QString innerText;
    QTimer::singleShot(100, [&] {
        HttpRequest inner(quickSettings(60));
        inner.open("GET", server.url("/text"));
        inner.send();
        innerText = inner.responseText();
        std::lock_guard lock(mutex);
        innerDone = true;
        changed.notify_all();
    });
    HttpRequest outer(quickSettings(60));
    outer.open("GET", server.url("/after-inner"));
    outer.send();
    EXPECT_EQ(outer.responseText(), "after the inner one");
    EXPECT_EQ(innerText, QStringLiteral("héllo"));
}

// One request object's handle is kept from send to send: each send carries its own
// method, body, headers and redirect rule alone, whatever the sends before it were
// (a custom method, a body, a redirect turned into a GET, a header).
TEST(HttpRequest, EachSendOnAKeptHandleCarriesOnlyItsOwnRequest)
{
    Server server;
    server.route("/see-other", test::FakeResponse{303, "text/plain", "", 0, {{"Location", "/echo"}}});
    const struct {
        const char *method;
        const char *path;
        const char *body; // null: send() without one
        const char *header; // null: none
        bool credentials;
        std::vector<std::string> arrived; // method, path and body of each request the server got
    } sends[] = {
        {"DELETE", "/echo", "gone", "X-Once", false, {"DELETE", "/echo", "gone"}},
        {"GET", "/echo", nullptr, nullptr, false, {"GET", "/echo", ""}},
        {"POST", "/see-other", "login", nullptr, true, {"POST", "/see-other", "login", "GET", "/echo", ""}},
        {"POST", "/echo", "after", nullptr, false, {"POST", "/echo", "after"}},
        {"PUT", "/echo", "put", nullptr, false, {"PUT", "/echo", "put"}},
        {"GET", "/moved", nullptr, nullptr, false, {"GET", "/moved", "", "GET", "/text", ""}},
        {"POST", "/echo", "", nullptr, false, {"POST", "/echo", ""}},
    };
    HttpRequest request(quickSettings());
    for (const auto &s : sends) {
        SCOPED_TRACE(std::string(s.method) + " " + s.path);
        const size_t before = server.requests().size();
        request.open(QLatin1String(s.method), server.url(s.path));
        if (s.header)
            request.setRequestHeader(QLatin1String(s.header), QStringLiteral("yes"));
        request.setCarriesCredentials(s.credentials);
        if (s.body)
            request.send(QByteArray(s.body));
        else
            request.send();
        EXPECT_EQ(request.status(), 200);
        std::vector<std::string> arrived;
        const std::vector<test::RecordedRequest> all = server.requests();
        for (size_t i = before; i < all.size(); ++i) {
            arrived.insert(arrived.end(), {all[i].method, all[i].path, all[i].body});
            EXPECT_EQ(all[i].hasHeader("X-Once"), s.header != nullptr) << i;
        }
        EXPECT_EQ(arrived, s.arrived);
    }
}

// The answer's headers, in the order sent: the last response's after a redirect, none
// once the request is opened again, the answer's own after each send, and the last
// answer's still after a send on the same opening that could not be made.
TEST(HttpRequest, ResponseHeadersAreTheLastAnswersOwn)
{
    Server server;
    server.route("/headed", test::FakeResponse{200, "text/plain", "h", 0, {{"X-First", "1"}, {"X-Second", "two"}}});
    server.route("/headed-moved", test::FakeResponse{302, "text/plain", "", 0, {{"Location", "/headed"}, {"X-Moved", "yes"}}});
    const auto names = [](const HttpRequest &r) {
        QStringList found;
        for (const auto &[name, value] : r.responseHeaders())
            if (name.startsWith("X-"))
                found << QString::fromLatin1(name + '=' + value);
        return found;
    };
    HttpRequest request(quickSettings());
    request.open("GET", server.url("/headed-moved"));
    request.send();
    EXPECT_EQ(names(request), (QStringList{"X-First=1", "X-Second=two"}));
    EXPECT_EQ(request.responseHeader(QStringLiteral("x-second")), QStringLiteral("two"));
    EXPECT_EQ(request.responseHeader(QStringLiteral("X-Moved")), QString());

    request.open("GET", server.url("/text"));
    EXPECT_TRUE(request.responseHeaders().isEmpty());
    request.send();
    EXPECT_EQ(names(request), QStringList{});
    EXPECT_EQ(request.responseHeader(QStringLiteral("Content-Type")), QStringLiteral("text/plain; charset=utf-8"));

    HttpRequest gone(quickSettings());
    {
        Server going;
        going.route("/headed", test::FakeResponse{200, "text/plain", "h", 0, {{"X-Going", "1"}, {"Connection", "close"}}});
        gone.open("GET", going.url("/headed"));
        gone.send();
    }
    request.open("GET", server.url("/headed"));
    request.send();
    EXPECT_THROW(gone.send(), NetworkError); // its server has gone
    EXPECT_EQ(names(gone), QStringList{"X-Going=1"});
    EXPECT_EQ(names(request), (QStringList{"X-First=1", "X-Second=two"})); // read only now, after another object's send
}

// A request object holds its libcurl handles: a copy would share them.
static_assert(!std::is_copy_constructible_v<HttpRequest> && !std::is_copy_assignable_v<HttpRequest>);

// The thread's one multi handle carries transfer after transfer: kept connections, new
// request objects, a failure, a stop and a time-out in between leave nothing behind that
// the next transfer trips over.
TEST(HttpRequest, TransfersOneAfterAnotherOnTheThreadsMultiHandle)
{
    Server server;
    server.slow(60000);
    HttpRequest kept(quickSettings());
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        // The two ways alternate on the same thread: each has its own multi handle, and
        // the kept connection goes from one to the other.
        const TransferWaitOverride way(i % 2 ? TransferWait::Sockets : TransferWait::EventLoop);
        kept.open("GET", server.url("/text"));
        kept.send();
        EXPECT_EQ(kept.responseText(), QStringLiteral("héllo"));
        HttpRequest fresh(quickSettings());
        fresh.open("POST", server.url("/echo"));
        fresh.send(QStringLiteral("body %1").arg(i));
        EXPECT_EQ(fresh.responseText(), "ok");
        EXPECT_EQ(server.last().body, QStringLiteral("body %1").arg(i).toStdString());
        if (i % 10 == 3) {
            HttpRequest refused(quickSettings());
            refused.open("GET", QStringLiteral("http://127.0.0.1:1/x"));
            EXPECT_THROW(refused.send(), NetworkError);
        }
        if (i % 10 == 5 || i % 10 == 6) {
            const StopLater stop(50);
            HttpRequest stopped(quickSettings());
            stopped.open("GET", server.url("/slow"));
            EXPECT_THROW(stopped.send(), RunStopped);
            RunControl::clearStop();
        }
        if (i % 10 == 7) {
            HttpRequest late(quickSettings(1));
            late.open("GET", server.url("/slow"));
            EXPECT_THROW(late.send(), NetworkError);
        }
    }
}

// Answers each connection's first request as HTTP/1.1 keep-alive, then closes the
// connection a moment later: the client holds a kept connection that ends while it idles.
class ClosingAfterAnswer {
public:
    ClosingAfterAnswer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            throw std::runtime_error("no loopback port");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ClosingAfterAnswer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/kept").arg(m_port); }
    int connections() const { return m_connections; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++m_connections;
            QByteArray head;
            char buffer[4096];
            while (!head.contains("\r\n\r\n")) {
                pollfd readable{connection, POLLIN, 0};
                const ssize_t n = ::poll(&readable, 1, 5000) > 0 ? ::read(connection, buffer, sizeof buffer) : 0;
                if (n <= 0)
                    break;
                head.append(buffer, n);
            }
            const char answer[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
            if (::write(connection, answer, sizeof answer - 1) < 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::close(connection);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Between transfers nothing of theirs is watched: a kept connection that the server closes
// meanwhile, or a stop asked for while no transfer runs, does not keep the event loop busy,
// and the next request on the same object still goes through (on a new connection).
TEST(HttpRequest, AnIdleThreadIsNotWokenByAClosedConnectionOrAStop)
{
    ClosingAfterAnswer server;
    HttpRequest request(quickSettings());
    request.open("GET", server.url());
    request.send();
    ASSERT_EQ(request.responseText(), "ok");

    double cpu = processCpuSeconds();
    waitInEventLoop([] { return false; }, 400, false); // the server closes the connection meanwhile
    EXPECT_LT(processCpuSeconds() - cpu, 0.2);

    RunControl::requestStop();
    cpu = processCpuSeconds();
    waitInEventLoop([] { return false; }, 300, false);
    EXPECT_LT(processCpuSeconds() - cpu, 0.2);
    RunControl::clearStop();

    request.open("GET", server.url());
    request.send();
    EXPECT_EQ(request.responseText(), "ok");
    EXPECT_EQ(server.connections(), 2);
}

// The answer would come long after the stop: only the stop ends the request, at once, in
// either way of waiting, and the wait until then uses next to no CPU.
TEST(HttpRequest, StopRequestAbortsTransfer)
{
    Server server;
    server.slow(60000);
    for (const TransferWait wait : kBothWaits) {
        SCOPED_TRACE(nameOf(wait));
        const TransferWaitOverride way(wait);
        test::StopClock clock;
        clock.requestAfter(300);
        const double cpu = processCpuSeconds();
        HttpRequest request(quickSettings(120));
        request.open("GET", server.url("/slow"));
        EXPECT_THROW(request.send(), RunStopped);
        const qint64 afterStop = clock.ended();
        EXPECT_LT(processCpuSeconds() - cpu, 0.2);
        RunControl::clearStop();
        EXPECT_GE(afterStop, 0);
        EXPECT_LT(afterStop, 1000); // the answer would take 60 s; room for a busy machine
    }
}

// A stop asked for by a signal handler (as the command line's SIGINT) reaches a transfer
// waiting on its sockets: the signal interrupts the wait, the stop descriptor ends it.
extern "C" void stopOnSignal(int) { RunControl::requestStop(); }

TEST(HttpRequest, ASignalsStopEndsATransferWaitingOnItsSockets)
{
    Server server;
    server.slow(60000);
    const TransferWaitOverride way(TransferWait::Sockets);
    struct sigaction action {};
    struct sigaction before {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
    const pthread_t self = ::pthread_self();
    QElapsedTimer clock;
    clock.start();
    {
        const StopLater signal(300, [self] { ::pthread_kill(self, SIGUSR1); });
        HttpRequest request(quickSettings(120));
        request.open("GET", server.url("/slow"));
        EXPECT_THROW(request.send(), RunStopped);
    }
    EXPECT_LT(clock.elapsed(), 5000);
    RunControl::clearStop();
    ::sigaction(SIGUSR1, &before, nullptr);
}

// A thread that runs no event loop at all (no application object's thread) makes its
// requests waiting on their sockets: they go through, and a stop still ends one.
TEST(HttpRequest, AThreadWithoutAnEventLoopWaitsOnItsSockets)
{
    Server server;
    server.slow(60000);
    EXPECT_EQ(transferWaitOfThisThread(), TransferWait::Sockets); // a QCoreApplication's thread
    TransferWait way = TransferWait::EventLoop;
    QString text;
    bool stopped = false;
    std::thread worker([&] {
        way = transferWaitOfThisThread();
        HttpRequest request(quickSettings(120));
        request.open("GET", server.url("/text"));
        request.send();
        text = request.responseText();
        const StopLater stop(200);
        request.open("GET", server.url("/slow"));
        try {
            request.send();
        } catch (const RunStopped &) {
            stopped = true;
        }
    });
    worker.join();
    RunControl::clearStop();
    EXPECT_EQ(way, TransferWait::Sockets);
    EXPECT_EQ(text, QStringLiteral("héllo"));
    EXPECT_TRUE(stopped);
}

// Many requests on one request object (one connection), then one whose answer would come
// long after a stop: the stop still ends it at once.
TEST(HttpRequest, AStopEndsATransferAtOnceAfterManyRequests)
{
    test::FakeHttpServer server;
    server.route("/ok", test::FakeResponse{200, "text/plain", "ok"});
    server.route("/slow", test::FakeResponse{200, "text/plain", "late", 60000});
    Settings settings;
    settings.networkTimeoutSeconds = 120;
    for (const TransferWait wait : kBothWaits) {
        SCOPED_TRACE(nameOf(wait));
        const TransferWaitOverride way(wait);
        HttpRequest request(settings);
        for (int i = 0; i < 30; ++i) {
            request.open("GET", server.url(QStringLiteral("/ok")));
            request.send();
            ASSERT_EQ(request.responseText(), "ok");
        }
        test::StopClock clock;
        clock.requestAfter(200);
        request.open("GET", server.url(QStringLiteral("/slow")));
        EXPECT_THROW(request.send(), RunStopped);
        const qint64 afterStop = clock.ended();
        RunControl::clearStop();
        EXPECT_GE(afterStop, 0);
        EXPECT_LT(afterStop, 5000); // the answer would take 60 s; room for a busy machine
    }
}

// Whether the request went out, whatever came of it: what a stop must tell (a blog may have
// acted on a request that was sent).
TEST(HttpRequest, TellsWhetherTheRequestWasSent)
{
    Server server;
    server.slow(60000);
    test::DeadAddress dead;
    const struct {
        const char *name;
        QString url;
        bool stopAtOnce;   // stop asked for before the send
        bool stopLater;    // stop asked for 200 ms into the send
        bool sent;
    } cases[] = {
        {"answered", server.url("/echo"), false, false, true},
        {"stopped while the answer is awaited", server.url("/slow"), false, true, true},
        {"connection refused", dead.url(QStringLiteral("/x")), false, false, false},
        {"stopped before it went", server.url("/echo"), true, false, false},
    };
    for (const TransferWait wait : kBothWaits) {
        const TransferWaitOverride way(wait);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(wait));
            RunControl::clearStop();
            for (const bool withBody : {false, true}) {
                HttpRequest request(quickSettings(120));
                request.open(withBody ? "POST" : "GET", c.url);
                EXPECT_FALSE(request.requestSent());
                if (c.stopAtOnce)
                    RunControl::requestStop();
                std::optional<StopLater> later;
                if (c.stopLater)
                    later.emplace(200);
                try {
                    if (withBody)
                        request.send(QByteArray(200000, 'x')); // more than one write
                    else
                        request.send();
                } catch (const RunStopped &) {
                    EXPECT_TRUE(c.stopAtOnce || c.stopLater);
                } catch (const NetworkError &) {
                    EXPECT_FALSE(c.sent);
                }
                EXPECT_EQ(request.requestSent(), c.sent) << (withBody ? "POST" : "GET");
                later.reset();
                RunControl::clearStop();
            }
        }
    }

    // A peer that takes the connection but reads nothing: a body far larger than the
    // socket buffers never goes out whole, so the request was not sent when it is stopped.
    for (const TransferWait wait : kBothWaits) {
        SCOPED_TRACE(nameOf(wait));
        const TransferWaitOverride way(wait);
        int port = 0;
        const int silent = test::loopbackSocket(port, 8);
        RunControl::clearStop();
        {
            HttpRequest request(quickSettings(120));
            request.open("POST", test::loopbackUrl(port, QStringLiteral("/x")));
            const StopLater stop(500);
            EXPECT_THROW(request.send(QByteArray(64 * 1024 * 1024, 'x')), RunStopped);
            EXPECT_FALSE(request.requestSent());
        }
        RunControl::clearStop();
        ::close(silent);
    }
}

} // namespace
