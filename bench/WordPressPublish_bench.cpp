// The WordPress publish against the real local WordPress, against a curl replay of the
// same four requests (texts and headers recorded on the way through a loopback relay; one
// curl process, so one new connection, per request, in the same order). Medians of runs.
#include "BenchSupport.h"
#include "model/PostRequest.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "platform/Environment.h"
#include "publishers/rpcMT.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>
#include <httplib.h>
#include <mutex>
#include <thread>

using namespace vellumar;

namespace {

struct Recorded {
    std::string contentType, body;
};

// Passes every POST on to the blog and keeps what was sent.
class Relay {
public:
    Relay(const QUrl &blog) : m_client(blog.host().toStdString(), blog.port())
    {
        m_client.set_read_timeout(60, 0);
        m_server.Post(".*", [this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(m_mutex);
                recorded.push_back({req.get_header_value("Content-Type"), req.body});
            }
            auto answer = m_client.Post(req.path, req.body, req.get_header_value("Content-Type"));
            if (!answer) {
                res.status = 502;
                return;
            }
            res.status = answer->status;
            res.set_content(answer->body, answer->get_header_value("Content-Type"));
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Relay()
    {
        m_server.stop();
        m_thread.join();
    }
    int port() const { return m_port; }
    std::vector<Recorded> recorded;

private:
    httplib::Client m_client;
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    int m_port = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QMap<QString, QString> blog = test::testWordPress();
    const QString url = blog.value("VELLUMAR_WP_URL");
    if (url.isEmpty()) {
        std::fprintf(stderr, "no test WordPress: set VELLUMAR_WP_ENV to the wordpress.env of scripts/wordpress/start.sh\n");
        return 1;
    }
    test::TempFolder folder;
    Environment env(test::testSettings(folder.path()));
    env.settings.networkTimeoutSeconds = 60;
    const PostRequest article{blog.value("VELLUMAR_WP_ADMIN_USER"), blog.value("VELLUMAR_WP_ADMIN_PASS"),
                              QStringLiteral("Vellumar test blog"), url, QStringLiteral("News"),
                              QStringLiteral("Bench article"),
                              QStringLiteral("<![CDATA[The body of the bench article & more<br>second line]]>")};
    auto publish = [&](const QString &endpoint) {
        PostRequest r = article;
        r.endpointUrl = endpoint;
        if (!PublishWordPress(r, env).isEmpty())
            std::abort(); // the category must be found
    };

    // The four requests, recorded once through the relay.
    std::vector<Recorded> requests;
    {
        const QUrl blogUrl(url);
        Relay relay(blogUrl);
        QUrl through = blogUrl;
        through.setPort(relay.port());
        publish(through.toString());
        requests = relay.recorded;
    }
    if (requests.size() != 4) {
        std::fprintf(stderr, "expected four requests, recorded %zu\n", requests.size());
        return 1;
    }
    for (size_t i = 0; i < requests.size(); ++i)
        folder.write(QStringLiteral("request%1.xml").arg(i), QByteArray::fromStdString(requests[i].body));

    auto replay = [&] {
        for (size_t i = 0; i < requests.size(); ++i) {
            QProcess curl;
            curl.start(QStringLiteral("curl"),
                       {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-H"),
                        QStringLiteral("Content-Type: ") + QString::fromStdString(requests[i].contentType),
                        QStringLiteral("-H"), QStringLiteral("User-Agent;"), QStringLiteral("-H"), QStringLiteral("Expect:"),
                        QStringLiteral("--data-binary"), QLatin1Char('@') + folder.file(QStringLiteral("request%1.xml").arg(i)),
                        url});
            if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
                std::abort();
        }
    };

    const int runs = 7;
    std::vector<double> ours, reference;
    publish(url); // warm-up of both
    replay();
    for (int i = 0; i < runs; ++i) { // interleaved, so that a slow spell of the blog hits both
        ours.push_back(bench::seconds([&] { publish(url); }));
        reference.push_back(bench::seconds(replay));
    }
    std::printf("%d runs each, interleaved; medians\n", runs);
    return bench::report("WordPress publish vs curl replay", bench::median(ours), bench::median(reference), "s", 1.1) ? 0 : 2;
}
