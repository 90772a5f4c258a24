// The WordPress REST publisher and category list against a local fake of the REST API
// that checks what it gets as WordPress does (tests/fakes/FakeWordPressRest.h).
#include "publishers/WordPressRest.h"

#include "fakes/ErrorOf.h"
#include "fakes/FakeWordPressRest.h"
#include "fakes/StopLater.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "platform/RunControl.h"
#include "publishers/WordPressRestSession.h"
#include "platform/WordPressAddress.h"

#include <QJsonArray>
#include <optional>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// As WordPress shows an application password: groups of four, blanks between them.
const QString kAppPassword = QStringLiteral("abcd EFGH 1234 ijkl MNOP 5678");

struct Blog {
    TempFolder folder;
    Environment env{testSettings(folder.path())};
    FakeWordPressRest rest{QStringLiteral("alice"), kAppPassword};
    int news = 0, tokyoNews = 0, aAndB = 0, japanese = 0, lowerNews = 0;

    Blog()
    {
        rest.addCategory(QStringLiteral("Uncategorized"));
        tokyoNews = rest.addCategory(QStringLiteral("Tokyo News"));
        news = rest.addCategory(QStringLiteral("News"));
        lowerNews = rest.addCategory(QStringLiteral("news"));
        aAndB = rest.addCategory(QStringLiteral("A&amp;B"));
        japanese = rest.addCategory(QStringLiteral("日本語カテゴリ"));
    }

    PostRequest article(const QString &category, const QString &url = QString()) const
    {
        return {QStringLiteral("alice"), kAppPassword, QStringLiteral("My blog"), url.isEmpty() ? rest.url() : url,
                category, QStringLiteral("Fish & chips < 5"),
                QStringLiteral("<![CDATA[line one<br>line two & <b>bold</b>]]>")};
    }

    QString publish(PostRequest request) { return PublishWordPressRest(request, env); }

    // The search texts of the category requests, decoded.
    QStringList searches() const
    {
        QStringList texts;
        for (const RecordedRequest &r : const_cast<FakeWordPressRest &>(rest).server().requests()) {
            if (r.path == "/wp-json/wp/v2/categories")
                texts << QUrlQuery(QString::fromStdString(r.query)).queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
        }
        return texts;
    }
};

QString dump(const Blog &blog) { return QString::fromUtf8(blog.folder.read(QStringLiteral("xxx.txt"))); }

} // namespace

TEST(RestApiRoot, TakesTheAddressUpToWpJson)
{
    const struct {
        const char *url;
        const char *root;
    } cases[] = {
        {"https://example.com/wp-json/", "https://example.com/wp-json/"},
        {"https://example.com/wp-json", "https://example.com/wp-json/"},
        {"https://example.com/wp-json/wp/v2", "https://example.com/wp-json/"},
        {"https://example.com/wp-json/wp/v2/", "https://example.com/wp-json/"},
        {"https://example.com/blog/wp-json/wp/v2/posts", "https://example.com/blog/wp-json/"},
        {"http://127.0.0.1:8080/wp-json/ ", "http://127.0.0.1:8080/wp-json/"},
        {"https://example.com/xmlrpc.php", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(restApiRoot(QString::fromUtf8(c.url)), QString::fromUtf8(c.root)) << c.url;
        EXPECT_EQ(isWordPressRestUrl(QString::fromUtf8(c.url)), *c.root != 0) << c.url;
    }
}

TEST(RestArticleContent, DropsOnlyTheComposersCdataWrapper)
{
    const struct {
        const char *body;
        const char *content;
    } cases[] = {
        {"<![CDATA[a<br>b]]>", "a<br>b"},
        {"<![CDATA[]]>", ""},
        {"<![CDATA[a]]>b]]>", "a]]>b"},
        {"plain <b>text</b>", "plain <b>text</b>"},
        {"<![CDATA[unclosed", "<![CDATA[unclosed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(restArticleContent(QString::fromUtf8(c.body)), QString::fromUtf8(c.content)) << c.body;
}

TEST(PublishWordPressRest, PostsTheArticleUnderTheCategoryOfThatWholeName)
{
    Blog blog;
    const struct {
        QString category;
        int id;
    } cases[] = {
        {QStringLiteral("News"), blog.news},
        {QStringLiteral("news"), blog.lowerNews},
        {QStringLiteral("Tokyo News"), blog.tokyoNews},
        {QStringLiteral("A&B"), blog.aAndB},
        {QStringLiteral("日本語カテゴリ"), blog.japanese},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        const qsizetype before = blog.rest.posts().size();
        EXPECT_EQ(blog.publish(blog.article(c.category)), QString());
        ASSERT_EQ(blog.rest.posts().size(), before + 1);
        const QJsonObject post = blog.rest.posts().last();
        EXPECT_EQ(post.value("title").toString(), QStringLiteral("Fish & chips < 5"));
        EXPECT_EQ(post.value("content").toString(), QStringLiteral("line one<br>line two & <b>bold</b>"));
        EXPECT_EQ(post.value("status").toString(), QStringLiteral("publish"));
        EXPECT_EQ(post.value("categories").toArray(), QJsonArray{c.id});
    }
    // WordPress's search compares with the stored form of a name.
    EXPECT_TRUE(blog.searches().contains(QStringLiteral("A&amp;B"))) << blog.searches().join('|').toStdString();
}

TEST(PublishWordPressRest, WithoutSuchACategoryPublishesAndSaysSo)
{
    Blog blog;
    const struct {
        QString category;
        QString notice;
    } cases[] = {
        {QStringLiteral("Tokyo"), QStringLiteral("No category was set: the blog has no category named \"Tokyo\".")},
        {QStringLiteral("NEWS "), QStringLiteral("No category was set: the blog has no category named \"NEWS \".")},
        {QString(), QStringLiteral("No category was set: no category was chosen.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        blog.rest.server().clearRequests();
        EXPECT_EQ(blog.publish(blog.article(c.category)), c.notice);
        const QJsonObject post = blog.rest.posts().last();
        EXPECT_EQ(post.value("status").toString(), QStringLiteral("publish"));
        EXPECT_FALSE(post.contains("categories"));
        // An empty category needs no search.
        EXPECT_EQ(blog.searches().isEmpty(), c.category.isEmpty());
    }
}

TEST(PublishWordPressRest, SendsTheApplicationPasswordAsTypedOverBasicAuthentication)
{
    Blog blog;
    QString postId;
    PublishWordPressRest(blog.article(QStringLiteral("News")), blog.env, &postId);
    EXPECT_EQ(postId, QStringLiteral("101")); // the fake's first post
    const std::vector<RecordedRequest> requests = blog.rest.server().requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const RecordedRequest &r : requests) {
        const std::string expected = "Basic " + QByteArray("alice:abcd EFGH 1234 ijkl MNOP 5678").toBase64().toStdString();
        EXPECT_EQ(r.header("Authorization"), expected) << r.path;
    }
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/wp-json/wp/v2/posts");
    EXPECT_EQ(requests[1].header("Content-Type").rfind("application/json", 0), 0u);
}

TEST(PublishWordPressRest, TakesEveryFormOfTheRestAddress)
{
    Blog blog;
    for (const QString &path : {QStringLiteral("/wp-json"), QStringLiteral("/wp-json/"), QStringLiteral("/wp-json/wp/v2"),
                                QStringLiteral("/wp-json/wp/v2/")}) {
        SCOPED_TRACE(path.toStdString());
        const qsizetype before = blog.rest.posts().size();
        EXPECT_EQ(blog.publish(blog.article(QStringLiteral("News"), blog.rest.url(path))), QString());
        EXPECT_EQ(blog.rest.posts().size(), before + 1);
    }
    // localhost is this computer too.
    const QString local = blog.rest.url().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    EXPECT_EQ(blog.publish(blog.article(QStringLiteral("News"), local)), QString());
}

TEST(PublishWordPressRest, ReadsEveryPageOfTheSearch)
{
    for (const bool linkOnly : {false, true}) {
        SCOPED_TRACE(linkOnly ? "Link header only" : "X-WP-TotalPages");
        Blog blog;
        blog.rest.setLinkHeaderOnly(linkOnly);
        // 260 categories whose names hold "Tag", and "Tag" itself last: on page 3 of the search.
        for (int i = 1; i <= 260; ++i)
            blog.rest.addCategory(QStringLiteral("Tag %1").arg(i));
        const int tag = blog.rest.addCategory(QStringLiteral("Tag"));
        blog.rest.server().clearRequests();
        EXPECT_EQ(blog.publish(blog.article(QStringLiteral("Tag"))), QString());
        EXPECT_EQ(blog.rest.posts().last().value("categories").toArray(), QJsonArray{tag});
        EXPECT_EQ(blog.searches().size(), 3);
        // A name on no page: every page read, then no category.
        blog.rest.server().clearRequests();
        EXPECT_FALSE(blog.publish(blog.article(QStringLiteral("Ta"))).isEmpty());
        EXPECT_FALSE(blog.rest.posts().last().contains("categories"));
        EXPECT_EQ(blog.searches().size(), 3);
    }
}

TEST(PublishWordPressRest, RefusalsNameTheStepTheCodeAndWhatToDo)
{
    struct Case {
        const char *name;
        std::function<void(Blog &, PostRequest &)> set;
        int step;
        QStringList parts;
    };
    const QList<Case> cases = {
        {"wrong application password", [](Blog &, PostRequest &r) { r.password = QStringLiteral("abcd EFGH 1234 ijkl MNOP 0000"); },
         2, {QStringLiteral("did not accept the application password"), QStringLiteral("incorrect_password"),
             QStringLiteral("HTTP status 401")}},
        {"unknown user", [](Blog &, PostRequest &r) { r.userId = QStringLiteral("bob"); },
         2, {QStringLiteral("does not know the user id"), QStringLiteral("invalid_username"),
             QStringLiteral("Unknown username.")}},
        {"may not publish", [](Blog &b, PostRequest &) { b.rest.setCanPublish(false); },
         2, {QStringLiteral("may not publish"), QStringLiteral("rest_cannot_create"), QStringLiteral("HTTP status 403")}},
        {"no REST API there", [](Blog &b, PostRequest &r) { r.endpointUrl = b.rest.url(QStringLiteral("/blog/wp-json/")); },
         1, {QStringLiteral("switched off, or the address is wrong"), QStringLiteral("HTTP status 404")}},
        {"unknown route", [](Blog &b, PostRequest &) {
             b.rest.server().route("/wp-json/wp/v2/categories", restError(404, "rest_no_route", "No route was found matching the URL and request method."));
         },
         1, {QStringLiteral("switched off, or the address is wrong"), QStringLiteral("rest_no_route")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Blog blog;
        PostRequest request = blog.article(QStringLiteral("News"));
        c.set(blog, request);
        const PublishError e = errorOf<PublishError>([&] { blog.publish(request); });
        // The headline apart, so that the window does not add one of its own.
        EXPECT_EQ(e.headline(), QStringLiteral("Publishing to WordPress over the REST API failed."));
        const QString text = e.text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Publishing to WordPress over the REST API failed.\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Step %1 of 2").arg(c.step))) << text.toStdString();
        for (const QString &part : c.parts)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<strong>"))) << text.toStdString();
        EXPECT_TRUE(blog.rest.posts().isEmpty());
        // The dump holds what was sent and answered, never the password.
        const QString written = dump(blog);
        EXPECT_TRUE(written.contains(QStringLiteral("Authorization: Basic ********"))) << written.toStdString();
        EXPECT_FALSE(written.contains(QStringLiteral("MNOP")));
        EXPECT_FALSE(written.contains(QString::fromLatin1(QByteArray("alice:").toBase64().left(6))));
    }
}

TEST(PublishWordPressRest, RefusesToSendThePasswordUnencryptedOrWithoutAUsableAddress)
{
    Blog blog;
    // 0.0.0.0 reaches this computer's servers, but is not a loopback name: refused
    // before any request, so the fake sees nothing.
    const QString port = QString::number(blog.rest.server().port());
    const struct {
        QString url;
        QString user;
        QString password;
        QString part;
    } cases[] = {
        {QStringLiteral("http://0.0.0.0:%1/wp-json/").arg(port), QStringLiteral("alice"), kAppPassword,
         QStringLiteral("would travel unencrypted over plain http to 0.0.0.0")},
        {QStringLiteral("ftp://127.0.0.1:%1/wp-json/").arg(port), QStringLiteral("alice"), kAppPassword,
         QStringLiteral("is not in the right form")},
        {QStringLiteral("/wp-json/"), QStringLiteral("alice"), kAppPassword, QStringLiteral("is not in the right form")},
        {blog.rest.url(), QStringLiteral("alice"), QString(), QStringLiteral("box is empty")},
        {blog.rest.url(), QString(), kAppPassword, QStringLiteral("box is empty")},
        {blog.rest.url(), QStringLiteral("alice"), PasswordProtection::prefix() + QStringLiteral("c2VhbGVk"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        PostRequest request = blog.article(QStringLiteral("News"), c.url);
        request.userId = c.user;
        request.password = c.password;
        const InputError e = errorOf<InputError>([&] { blog.publish(request); });
        EXPECT_TRUE(e.message().contains(c.part)) << e.message().toStdString();
        PostRequest list = request;
        EXPECT_THROW(FetchRestCategoryList(list, blog.env), InputError);
    }
    EXPECT_TRUE(blog.rest.server().requests().empty());
}

TEST(PublishWordPressRest, WritesTheRequestsAndAnswersWithTheAuthorizationMasked)
{
    Blog blog;
    blog.publish(blog.article(QStringLiteral("News")));
    const QString written = dump(blog);
    for (const QString &part : {QStringLiteral("GET %1wp/v2/categories?search=News&per_page=100&page=1").arg(blog.rest.url()),
                                QStringLiteral("POST %1wp/v2/posts").arg(blog.rest.url()),
                                QStringLiteral("Authorization: Basic ********"), QStringLiteral("HTTP 200"),
                                QStringLiteral("HTTP 201"), QStringLiteral("X-WP-TotalPages: 1"),
                                QStringLiteral("\"status\":\"publish\"")})
        EXPECT_TRUE(written.contains(part)) << part.toStdString() << "\n" << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("MNOP")));
    const QString token = QString::fromLatin1(("alice:" + kAppPassword).toUtf8().toBase64());
    EXPECT_FALSE(written.contains(token));
}

TEST(PublishWordPressRest, APostThatIsNotPublishedIsNoSuccess)
{
    Blog blog;
    blog.rest.server().route("/wp-json/wp/v2/posts",
                             FakeResponse{201, "application/json", R"({"id":7,"status":"pending"})"});
    const PublishError e = errorOf<PublishError>([&] { blog.publish(blog.article(QStringLiteral("News"))); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("post id 7"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("\"pending\""))) << e.message().toStdString();
    // Without an id, or with one that is not a whole number above 0.
    for (const char *answer : {R"({"status":"publish"})", R"({"id":"abc","status":"publish"})",
                               R"({"id":1.5,"status":"publish"})", R"({"id":0,"status":"publish"})",
                               R"({"id":-4,"status":"publish"})"}) {
        SCOPED_TRACE(answer);
        blog.rest.server().route("/wp-json/wp/v2/posts", FakeResponse{201, "application/json", answer});
        QString postId = QStringLiteral("unset");
        PostRequest request = blog.article(QStringLiteral("News"));
        EXPECT_THROW(PublishWordPressRest(request, blog.env, &postId), PublishError);
        EXPECT_EQ(postId, QStringLiteral("unset"));
    }
}

// A stop while the post is being sent says that it may already be on the blog, as a fact;
// a stop while the category is looked up says nothing was posted.
TEST(PublishWordPressRest, AStopWhileThePostIsSentSaysItMayHaveBeenPosted)
{
    const struct {
        const char *slowPath;
        bool maybePosted;
    } cases[] = {{"/wp-json/wp/v2/posts", true}, {"/wp-json/wp/v2/categories", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slowPath);
        Blog blog;
        blog.rest.server().route(c.slowPath, FakeResponse{201, "application/json", R"({"id":9,"status":"publish"})", 20000});
        RunControl::clearStop();
        std::optional<test::StopLater> later(std::in_place, 300);
        const RunStopped stop = errorOf<RunStopped>([&] { blog.publish(blog.article(QStringLiteral("News"))); });
        later.reset();
        ASSERT_EQ(stop.outcomes().size(), c.maybePosted ? 1 : 0);
        if (c.maybePosted) {
            EXPECT_EQ(stop.outcomes()[0].kind, BlogOutcome::Kind::MaybePosted);
            EXPECT_TRUE(stop.done().join(' ').contains(QLatin1String("may already have been posted to WordPress")))
                << stop.done().join(' ').toStdString();
        }
        RunControl::clearStop();
    }
}

TEST(FetchRestCategoryList, WritesEveryNameOfEveryPageAsTyped)
{
    for (const bool linkOnly : {false, true}) {
        SCOPED_TRACE(linkOnly ? "Link header only" : "X-WP-TotalPages");
        Blog blog;
        blog.rest.setLinkHeaderOnly(linkOnly);
        QStringList expected{"Uncategorized", "Tokyo News", "News", "news", "A&B", "日本語カテゴリ"};
        for (int i = 1; i <= 230; ++i) {
            blog.rest.addCategory(QStringLiteral("Extra %1 &lt;x&gt;").arg(i));
            expected << QStringLiteral("Extra %1 <x>").arg(i);
        }
        blog.folder.write(QStringLiteral("catelist.txt"), "old\r\n");
        FetchRestCategoryList(blog.article(QString()), blog.env);
        EXPECT_EQ(QString::fromUtf8(blog.folder.read(QStringLiteral("catelist.txt"))),
                  expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        EXPECT_EQ(blog.rest.server().requests().size(), 3u);
    }
}

TEST(FetchRestCategoryList, AnErrorLeavesTheListAsItWas)
{
    Blog blog;
    blog.rest.server().route("/wp-json/wp/v2/categories", restError(401, "incorrect_password", "The provided password is an invalid application password."));
    blog.folder.write(QStringLiteral("catelist.txt"), "old\r\n");
    const PublishError e = errorOf<PublishError>([&] { FetchRestCategoryList(blog.article(QString()), blog.env); });
    EXPECT_EQ(e.headline(), QStringLiteral("The category list could not be read from WordPress over the REST API."));
    EXPECT_TRUE(e.message().contains(QStringLiteral("incorrect_password"))) << e.message().toStdString();
    EXPECT_EQ(blog.folder.read(QStringLiteral("catelist.txt")), QByteArray("old\r\n"));
}

TEST(RestApiSuggestion, NamesTheRestAddressOfTheBlog)
{
    const struct {
        const char *xmlRpc;
        const char *rest;
    } cases[] = {
        {"https://example.com/xmlrpc.php", "https://example.com/wp-json/"},
        {"http://example.com/blog/xmlrpc.php", "https://example.com/blog/wp-json/"},
        {"http://127.0.0.1:8080/xmlrpc.php", "http://127.0.0.1:8080/wp-json/"},
        {"https://example.com/", "https://example.com/wp-json/"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(restApiSuggestion(QString::fromUtf8(c.xmlRpc)).contains(QString::fromUtf8(c.rest) + QLatin1Char(' ')))
            << restApiSuggestion(QString::fromUtf8(c.xmlRpc)).toStdString();
    EXPECT_TRUE(isXmlRpcSwitchedOff(403, QString()));
    EXPECT_TRUE(isXmlRpcSwitchedOff(405, QString()));
    EXPECT_TRUE(isXmlRpcSwitchedOff(200, QStringLiteral("XML-RPC services are disabled on this site. (fault 405)")));
    EXPECT_FALSE(isXmlRpcSwitchedOff(200, QStringLiteral("Incorrect username or password. (fault 403)")));
    EXPECT_FALSE(isXmlRpcSwitchedOff(500, QString()));
}
