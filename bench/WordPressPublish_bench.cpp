// The WordPress publish (four XML-RPC calls) against its fair floor: the same four
// requests, byte for byte as recorded on the way to the blog (but for the post id of the
// draft its own first call made), sent from this process on one libcurl handle. Twice, interleaved pairs, medians:
// - against the real local WordPress (PHP's built-in server, which closes every
//   connection, so both sides open four);
// - against a keep-alive fake that answers each method with the answer WordPress gave
//   (cpp-httplib, connections kept alive), where the publish must reuse its connection;
// - against the same fake with TCP_NODELAY (the fast fake), where a call costs the
//   server almost nothing and the ratio is the publish's own cost over the floor's.
// Each prints min/median/max of its pair ratios.
#include "BenchSupport.h"
#include "model/PostRequest.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "platform/Environment.h"
#include "publishers/rpcMT.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <curl/curl.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

using namespace vellumar;

namespace {

constexpr int kPairs = 21;
// The fast fake's publishes take about a millisecond: more pairs against the machine's noise
// (a first argument sets another count, to profile that part alone).
constexpr int kFastPairs = 301;

struct Recorded {
    std::string contentType, body, answer;
};

std::string methodOf(const std::string &body)
{
    static const QRegularExpression re(QStringLiteral("<methodName>([^<]*)</methodName>"));
    return re.match(QString::fromStdString(body)).captured(1).toStdString();
}

// A loopback server on its own thread, with cpp-httplib's defaults (no TCP_NODELAY, unlike
// the tests' LoopbackServer): each answer then waits for the client's delayed
// acknowledgement, some 35 ms a call, about what a real WordPress takes. With
// TCP_NODELAY a call takes 0.3 ms and the ratio measures the publish's own in-process
// cost instead: the fast fake below, whose goal is 1.15.
class Server {
public:
    explicit Server(httplib::Server::Handler handler, bool noDelay = false)
    {
        m_server.set_tcp_nodelay(noDelay);
        m_server.Post(".*", std::move(handler));
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server()
    {
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/xmlrpc.php").arg(m_port); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// The post id in a newPost answer (the first param's value).
std::string postIdOf(const std::string &answer)
{
    static const std::regex re(R"(<param>\s*<value>\s*(?:<(?:string|int|i4)>)?\s*([0-9]+))");
    std::smatch m;
    return std::regex_search(answer, m, re) ? m[1].str() : std::string();
}

// Sends the recorded requests on one new handle per run, as a plain client would. Like
// the publish, it files and publishes the draft its own first call made (the recorded
// id replaced by the new one), so that the blog does the same work for both sides:
// publishing a post that is already published costs WordPress less than a new draft.
class Floor {
public:
    explicit Floor(const std::vector<Recorded> &requests)
        : m_requests(requests), m_recordedId("<string>" + postIdOf(requests.front().answer) + "</string>")
    {
    }
    void send(const QString &url)
    {
        m_curl = curl_easy_init();
        const QByteArray u = url.toUtf8();
        std::string newId;
        for (const Recorded &recorded : m_requests) {
            Recorded r = recorded;
            if (&recorded != &m_requests.front() && !newId.empty()) {
                const size_t at = r.body.find(m_recordedId);
                if (at != std::string::npos)
                    r.body.replace(at, m_recordedId.size(), "<string>" + newId + "</string>");
            }
            std::string answer;
            curl_slist *headers = nullptr;
            headers = curl_slist_append(headers, ("Content-Type: " + r.contentType).c_str());
            headers = curl_slist_append(headers, "User-Agent;");
            headers = curl_slist_append(headers, "Expect:");
            curl_easy_setopt(m_curl, CURLOPT_URL, u.constData());
            curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
            curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, +[](char *d, size_t s, size_t n, void *out) {
                static_cast<std::string *>(out)->append(d, s * n);
                return s * n;
            });
            curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &answer);
            const CURLcode rc = curl_easy_perform(m_curl);
            long status = 0;
            curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
            curl_slist_free_all(headers);
            if (rc != CURLE_OK || status != 200 || answer.find("<methodResponse") == std::string::npos
                || answer.find("<fault>") != std::string::npos)
                std::abort();
            if (&recorded == &m_requests.front())
                newId = postIdOf(answer);
        }
        curl_easy_cleanup(m_curl);
    }

private:
    const std::vector<Recorded> &m_requests;
    const std::string m_recordedId; // as the later calls carry it
    CURL *m_curl = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int fastPairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kFastPairs;
    curl_global_init(CURL_GLOBAL_DEFAULT);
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

    // The four requests and WordPress's answers, recorded once through a relay.
    std::vector<Recorded> requests;
    {
        const QUrl blogUrl(url);
        httplib::Client client(blogUrl.host().toStdString(), blogUrl.port());
        client.set_read_timeout(60, 0);
        std::mutex mutex;
        Server relay([&](const httplib::Request &req, httplib::Response &res) {
            auto answer = client.Post(blogUrl.path().toStdString(), req.body, req.get_header_value("Content-Type"));
            if (!answer) {
                res.status = 502;
                return;
            }
            std::lock_guard lock(mutex);
            requests.push_back({req.get_header_value("Content-Type"), req.body, answer->body});
            res.status = answer->status;
            res.set_content(answer->body, answer->get_header_value("Content-Type"));
        });
        publish(relay.url());
    }
    if (requests.size() != 4) {
        std::fprintf(stderr, "expected four requests, recorded %zu\n", requests.size());
        return 1;
    }
    Floor floor(requests);
    bool met = true;

    {
        const bench::Pairs p = bench::interleaved(
            kPairs, [&] { return bench::seconds([&] { publish(url); }); },
            [&] { return bench::seconds([&] { floor.send(url); }); });
        std::printf("real WordPress (PHP's built-in server: a new connection per request on both sides); %d pairs "
                    "interleaved, medians\n", kPairs);
        met &= bench::reportPairs("WordPress publish vs libcurl floor", p, "s", 1.05);
    }

    {
        std::map<std::string, std::string> answers;
        for (const Recorded &r : requests)
            answers[methodOf(r.body)] = r.answer;
        std::mutex mutex;
        std::set<int> clientPorts;
        std::atomic_int calls{0};
        Server fake([&](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(mutex);
                clientPorts.insert(req.remote_port);
            }
            ++calls;
            res.set_content(answers[methodOf(req.body)], "text/xml; charset=UTF-8");
        });
        const bench::Pairs p = bench::interleaved(
            kPairs, [&] { return bench::seconds([&] { publish(fake.url()); }); },
            [&] { return bench::seconds([&] { floor.send(fake.url()); }); });
        std::printf("keep-alive fake with WordPress's answers (cpp-httplib): %d calls on %zu connections for %d "
                    "publishes and %d floor runs; %d pairs interleaved, medians\n",
                    calls.load(), clientPorts.size(), kPairs + 1, kPairs + 1, kPairs);
        met &= clientPorts.size() == size_t(2 * (kPairs + 1));
        met &= bench::reportPairs("WordPress publish vs floor, keep-alive", p, "s", 1.05);
    }
    {
        std::map<std::string, std::string> answers;
        for (const Recorded &r : requests)
            answers[methodOf(r.body)] = r.answer;
        Server fast(
            [&](const httplib::Request &req, httplib::Response &res) {
                res.set_content(answers[methodOf(req.body)], "text/xml; charset=UTF-8");
            },
            true);
        const bench::Pairs p = bench::interleaved(
            fastPairs, [&] { return 1000 * bench::seconds([&] { publish(fast.url()); }); },
            [&] { return 1000 * bench::seconds([&] { floor.send(fast.url()); }); });
        std::printf("fast fake (TCP_NODELAY, keep-alive, WordPress's answers); %d pairs interleaved\n", fastPairs);
        met &= bench::reportPairs("XML-RPC publish vs floor, fast fake", p, "ms", 1.15);
    }
    curl_global_cleanup();
    return met ? 0 : 2;
}
