#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vellumar;

namespace {

// A loopback server for the request tests; records the last request.
class Server {
public:
    Server()
    {
        http.Get("/text", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("héllo", "text/plain; charset=utf-8");
        });
        http.Get("/sjis", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(CodePage::cp932().encode(QStringLiteral("日本語")).toStdString(), "text/html; charset=Shift_JIS");
        });
        http.Get("/xmldecl", [](const httplib::Request &, httplib::Response &res) {
            const QByteArray xml = "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>"
                + QByteArray("\xA4\xA2") + "</a>";
            res.set_content(xml.toStdString(), "text/xml");
        });
        http.Get("/moved", [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/text"); });
        http.Get("/fail", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("<html>broken</html>", "text/html");
        });
        http.Get("/slow", [](const httplib::Request &, httplib::Response &res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        http.Post("/echo", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex);
            lastMethod = req.method;
            lastBody = req.body;
            lastHeaders = req.headers;
            res.set_content("ok", "text/plain");
        });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server()
    {
        http.stop();
        thread.join();
    }
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)); }

    httplib::Server http;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::string lastMethod, lastBody;
    httplib::Headers lastHeaders;
};

Settings quickSettings(int timeout = 10)
{
    Settings s;
    s.networkTimeoutSeconds = timeout;
    return s;
}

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
    {
        std::lock_guard lock(server.mutex);
        EXPECT_EQ(server.lastMethod, "POST");
        EXPECT_EQ(server.lastBody, "<x>日本</x>");
        server.lastBody = "not sent";
    }
    request.open("POST", server.url("/echo"));
    request.send(); // no body: an empty POST
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.lastBody, "");
}

// cpp-httplib drops headers without a value, so the raw request is read off a socket.
TEST(HttpRequest, EmptyHeaderValueIsSentEmpty)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::string raw;
    std::thread peer([&] {
        const int connection = ::accept(listener, nullptr, nullptr);
        char buffer[4096];
        while (raw.find("\r\n\r\nx") == std::string::npos) {
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0)
                break;
            raw.append(buffer, n);
        }
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::write(connection, reply, sizeof reply - 1);
        ::close(connection);
    });
    HttpRequest request(quickSettings());
    request.open("POST", QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(address.sin_port)));
    request.setRequestHeader("User-Agent", "");
    request.send(QStringLiteral("x"));
    peer.join();
    ::close(listener);
    EXPECT_NE(raw.find("\r\nUser-Agent:\r\n"), std::string::npos) << raw;
}

TEST(HttpRequest, RequestThatCannotBeMadeNamesHostAndCause)
{
    HttpRequest request(quickSettings());
    request.open("GET", QStringLiteral("http://127.0.0.1:9/nothing"));
    try {
        request.send();
        FAIL() << "no error";
    } catch (const NetworkError &e) {
        EXPECT_TRUE(e.message().contains("127.0.0.1")) << e.message().toStdString();
        // The plain cause first, libcurl's own text on the last line.
        const QStringList lines = e.message().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.first().startsWith("Could not connect to \"http://127.0.0.1:9/nothing\"")) << e.message().toStdString();
        EXPECT_TRUE(lines.last().startsWith("Details: ")) << e.message().toStdString();
    }
}

TEST(HttpRequest, OnlyWebSchemesAreFetched)
{
    HttpRequest request(quickSettings());
    request.open("GET", QStringLiteral("file:///etc/passwd"));
    EXPECT_THROW(request.send(), NetworkError);
}

TEST(HttpRequest, TimeOutIsAnError)
{
    Server server;
    HttpRequest request(quickSettings(1));
    request.open("GET", server.url("/slow"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(request.send(), NetworkError);
    EXPECT_LT(clock.elapsed(), 1450);
}

TEST(HttpRequest, EventLoopRunsDuringTransfer)
{
    Server server;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    HttpRequest request(quickSettings());
    request.open("GET", server.url("/slow"));
    request.send();
    EXPECT_EQ(request.responseText(), "late");
    EXPECT_GE(ticks, 8); // the 1.5 s wait kept the event loop turning
}

TEST(HttpRequest, StopRequestAbortsTransfer)
{
    Server server;
    QTimer::singleShot(200, [] { RunControl::requestStop(); });
    HttpRequest request(quickSettings());
    request.open("GET", server.url("/slow"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(request.send(), RunStopped);
    EXPECT_LT(clock.elapsed(), 1400);
    RunControl::clearStop();
}

} // namespace
