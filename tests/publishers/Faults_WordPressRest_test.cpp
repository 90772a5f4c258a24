// The fault table of the WordPress REST publisher and its category list: a blog that is
// down, answers HTTP 500, answers with something that is not JSON, or redirects to
// another host (a second loopback port). Each ends in an error with a readable message
// naming the step, no hang, no file descriptor left open; the redirect is not followed, so
// neither the Authorization header nor anything else reaches the other host.
#include "fakes/ErrorOf.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FaultServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/WordPressRest.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct Row {
    const char *fault;
    QString message; // part of the message
};

// Answers every REST path with a redirect to the same path on another port.
void redirectEverything(FakeHttpServer &from, const FakeHttpServer &to)
{
    for (const char *path : {"/wp-json/wp/v2/categories", "/wp-json/wp/v2/posts"}) {
        const std::string target = to.url(QString::fromLatin1(path)).toStdString();
        from.route(path, [target](const RecordedRequest &r) {
            FakeResponse answer{302, "text/html", "<a href=\"moved\">moved</a>"};
            answer.headers.emplace("Location", target + (r.query.empty() ? "" : "?" + r.query));
            return answer;
        });
    }
}

} // namespace

TEST(WordPressRestFaults, EveryRowEndsInAClearError)
{
    FaultServer faults;
    DeadAddress dead;
    FakeHttpServer redirecting;
    FakeHttpServer otherHost;
    redirectEverything(redirecting, otherHost);
    TempFolder folder;
    Environment env(testSettings(folder.path()));

    const struct {
        Row row;
        QString url;
    } rows[] = {
        {{"server down", QStringLiteral("127.0.0.1")}, dead.url(QStringLiteral("/wp-json/"))},
        {{"HTTP 500", QStringLiteral("HTTP status 500")}, faults.url(QStringLiteral("/500/wp-json/"))},
        {{"not JSON", QStringLiteral("not JSON")}, faults.url(QStringLiteral("/notxml/wp-json/"))},
        // The message names the address it was sent to.
        {{"redirect to another host", otherHost.url(QStringLiteral("/wp-json/wp/v2/"))}, redirecting.url(QStringLiteral("/wp-json/"))},
    };
    int baseline = -1;
    for (const auto &[row, url] : rows) {
        SCOPED_TRACE(row.fault);
        for (const bool publish : {true, false}) {
            SCOPED_TRACE(publish ? "publish" : "category list");
            QElapsedTimer clock;
            clock.start();
            PostRequest request{QStringLiteral("admin"), QStringLiteral("app password 1234"), QStringLiteral("blog"), url,
                                QStringLiteral("News"), QStringLiteral("Title"), QStringLiteral("<![CDATA[body]]>")};
            folder.write(QStringLiteral("catelist.txt"), "Old\r\n");
            const Error e = errorOf<Error>([&] {
                if (publish)
                    PublishWordPressRest(request, env);
                else
                    FetchRestCategoryList(request, env);
            });
            const QString text = e.text();
            EXPECT_FALSE(e.headline().isEmpty()) << text.toStdString();
            EXPECT_TRUE(text.contains(row.message)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Step 1 of "))) << text.toStdString();
            EXPECT_TRUE(text.startsWith(publish ? QStringLiteral("Publishing to WordPress over the REST API failed.")
                                                : QStringLiteral("The category list could not be read")))
                << text.toStdString();
            EXPECT_LT(clock.elapsed(), 10000);
            EXPECT_EQ(folder.read(QStringLiteral("catelist.txt")), QByteArray("Old\r\n"));
            // The dump never holds the password, whatever went wrong.
            EXPECT_FALSE(folder.read(QStringLiteral("xxx.txt")).contains("1234"));
        }
        if (baseline < 0)
            baseline = settledOpenFileCount(openFileCount()); // after the first row's one-time set-up
        EXPECT_LE(settledOpenFileCount(baseline), baseline) << "a file descriptor was left open";
    }
    // The credentials stay with the host they were typed for: a request carrying them
    // follows no redirect to another site at all.
    EXPECT_TRUE(otherHost.requests().empty()) << "requests reached the other host: " << listed(otherHost.requests());
    EXPECT_FALSE(redirecting.requests().empty());
}
