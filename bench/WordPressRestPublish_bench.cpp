// The WordPress REST publish (look up the category, create the post) against the same two
// requests sent the plainest way - libcurl in this process on one new easy handle per
// publish (one connection per publish, as ours makes and as the XML-RPC floor does), the
// same URLs, headers and bodies, recorded from our publish - in interleaved pairs, each
// side printing min/median/max of the pair ratios:
//   - against the real local WordPress: the goal, at most 1.05;
//   - against a keep-alive fake with fixed answers, which shows what our own work (JSON,
//     dump, the transfer's set-up) costs when the server costs nothing: at most 1.20.
#include "BenchSupport.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "publishers/WordPressRest.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <curl/curl.h>
#include <httplib.h>

using namespace vellumar;

namespace {

constexpr int kRuns = 21;
// The fake's publishes take under a millisecond: more pairs against the machine's noise.
constexpr int kFastRuns = 301;

struct Sent {
    std::string method, url, body;
};

// Both requests of one publish, as the fake received them.
std::vector<Sent> recorded(const test::FakeHttpServer &fake)
{
    std::vector<Sent> sent;
    for (const test::RecordedRequest &r : fake.requests())
        sent.push_back({r.method, fake.url(QString::fromStdString(r.target)).toStdString(), r.body});
    return sent;
}

size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

// The requests on one new libcurl handle per publish (so one connection per publish, kept
// alive between its two requests, as ours), headers as ours.
class CurlReplay {
public:
    CurlReplay(std::vector<Sent> requests, std::string user, std::string password)
        : m_requests(std::move(requests)), m_user(std::move(user)), m_password(std::move(password))
    {
        m_headers = curl_slist_append(m_headers, "Accept: application/json");
        m_headers = curl_slist_append(m_headers, "User-Agent: Vellumar");
        m_headers = curl_slist_append(m_headers, "Content-Type: application/json; charset=UTF-8");
        m_headers = curl_slist_append(m_headers, "Expect:");
    }
    ~CurlReplay() { curl_slist_free_all(m_headers); }
    CurlReplay(const CurlReplay &) = delete;
    CurlReplay &operator=(const CurlReplay &) = delete;

    void operator()() const
    {
        CURL *curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        for (const Sent &s : m_requests) {
            curl_easy_setopt(curl, CURLOPT_URL, s.url.c_str());
            if (s.method == "POST") {
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, s.body.c_str());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(s.body.size()));
            } else {
                curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            }
            long status = 0;
            if (curl_easy_perform(curl) != CURLE_OK || curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK
                || status < 200 || status > 299)
                std::abort();
        }
        curl_easy_cleanup(curl);
    }

private:
    std::vector<Sent> m_requests;
    std::string m_user, m_password;
    curl_slist *m_headers = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    test::TempFolder folder;
    Environment env(test::testSettings(folder.path()));
    env.settings.networkTimeoutSeconds = 60;
    const QString user = QStringLiteral("alice");
    const QString password = QStringLiteral("abcd EFGH 1234 ijkl MNOP 5678");
    const PostRequest article{user, password, QStringLiteral("Bench blog"), QString(), QStringLiteral("News"),
                              QStringLiteral("Bench article"),
                              QStringLiteral("<![CDATA[The body of the bench article & more<br>second line]]>")};
    auto publishTo = [&](const QString &url, const QString &login, const QString &pass) {
        PostRequest r = article;
        r.endpointUrl = url;
        r.userId = login;
        r.password = pass;
        if (!PublishWordPressRest(r, env).isEmpty())
            std::abort(); // the category must be found
    };

    // A fake with fixed answers; cpp-httplib keeps connections alive.
    auto fixedFake = [](int categoryId) {
        auto fake = std::make_unique<test::FakeHttpServer>();
        test::FakeResponse categories{200, "application/json; charset=UTF-8",
                                      QJsonDocument(QJsonArray{QJsonObject{{"id", categoryId}, {"name", "News"}}})
                                          .toJson(QJsonDocument::Compact)
                                          .toStdString()};
        categories.headers.emplace("X-WP-Total", "1");
        categories.headers.emplace("X-WP-TotalPages", "1");
        fake->route("/wp-json/wp/v2/categories", categories);
        fake->route("/wp-json/wp/v2/posts", test::FakeResponse{201, "application/json; charset=UTF-8", R"({"id":101,"status":"publish"})"});
        return fake;
    };

    bool met = true;
    // The real WordPress, when scripts/bench.sh (or the caller) started one.
    const QMap<QString, QString> blog = test::testWordPress();
    const QString restUrl = blog.value("VELLUMAR_WP_REST_URL");
    if (restUrl.isEmpty()) {
        std::fprintf(stderr, "no test WordPress: set VELLUMAR_WP_ENV to the wordpress.env of scripts/wordpress/start.sh\n");
        return 1;
    }
    {
        const QString wpUser = blog.value("VELLUMAR_WP_ADMIN_USER");
        const QString wpPass = blog.value("VELLUMAR_WP_ADMIN_APP_PASS");
        // The blog's id of News, so that the fake records the very requests the blog gets.
        const QUrl u(restUrl);
        httplib::Client client(u.host().toStdString(), u.port());
        auto found = client.Get("/wp-json/wp/v2/categories?search=News&per_page=100");
        int newsId = 0;
        for (const QJsonValue &c : QJsonDocument::fromJson(QByteArray::fromStdString(found ? found->body : "")).array())
            if (c.toObject().value("name").toString() == QLatin1String("News"))
                newsId = c.toObject().value("id").toInt();
        if (newsId == 0) {
            std::fprintf(stderr, "the test WordPress has no category News\n");
            return 1;
        }
        auto fake = fixedFake(newsId);
        publishTo(fake->url(QStringLiteral("/wp-json/")), wpUser, wpPass);
        std::vector<Sent> requests = recorded(*fake);
        const QString fakeRoot = fake->url(QStringLiteral("/wp-json/"));
        for (Sent &s : requests)
            s.url = (restUrl + QString::fromStdString(s.url).mid(fakeRoot.size())).toStdString();
        const CurlReplay replay(requests, wpUser.toStdString(), wpPass.toStdString());
        const bench::Pairs p = bench::interleaved(kRuns, [&] { return bench::seconds([&] { publishTo(restUrl, wpUser, wpPass); }); },
                                                  [&] { return bench::seconds([&] { replay(); }); });
        std::printf("real WordPress at %s: %d interleaved pairs\n", qPrintable(restUrl), kRuns);
        met &= bench::reportPairs("WordPress REST vs libcurl, real blog", p, "s", 1.05);
    }
    {
        auto fake = fixedFake(2);
        const QString url = fake->url(QStringLiteral("/wp-json/"));
        publishTo(url, user, password);
        const CurlReplay replay(recorded(*fake), user.toStdString(), password.toStdString());
        const bench::Pairs p = bench::interleaved(
            kFastRuns, [&] { return 1000 * bench::seconds([&] { publishTo(url, user, password); }); },
            [&] { return 1000 * bench::seconds([&] { replay(); }); });
        std::printf("keep-alive fixed-answer fake: %d interleaved pairs\n", kFastRuns);
        met &= bench::reportPairs("WordPress REST vs one handle, fake", p, "ms", 1.20);
    }
    curl_global_cleanup();
    return met ? 0 : 2;
}
