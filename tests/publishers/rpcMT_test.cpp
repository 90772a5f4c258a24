// The WordPress publisher against a local XML-RPC endpoint that records what it gets.
#include "publishers/rpcMT.h"
#include "publishers/getcategosub.h"
#include "publishers/PlainHttpLogin.h"

#include "fakes/ErrorOf.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/RawHttpCapture.h"
#include "fakes/RecordingProgress.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QString kSeparator = QStringLiteral("★★★★★★★★★★Format(\"YYYY/MM/DD HH:MM:SS)\", CStr(DateTime.Now)) ");

struct Blog {
    TempFolder folder;
    FakeXmlRpcServer server{QStringLiteral("alice"), QStringLiteral("s3cret")};
    Environment env{testSettings(folder.path())};

    Blog()
    {
        server.setReply(QStringLiteral("metaWeblog.newPost"), {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<string>12</string>"))});
        server.setReply(QStringLiteral("mt.getCategoryList"),
                        {200, FakeXmlRpcServer::categoryList({{QStringLiteral("1"), QStringLiteral("Uncategorized")},
                                                              {QStringLiteral("2"), QStringLiteral("News")}})});
        server.setReply(QStringLiteral("mt.setPostCategories"), {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<boolean>1</boolean>"))});
        server.setReply(QStringLiteral("mt.publishPost"), {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<int>12</int>"))});
    }

    PostRequest article(const QString &category = QStringLiteral("News")) const
    {
        return {QStringLiteral("alice"), QStringLiteral("s3cret"), QStringLiteral("My blog"), server.url(), category,
                QStringLiteral("Hello"), QStringLiteral("<![CDATA[line one<br>line two]]>")};
    }

    QString publish(PostRequest request)
    {
        return PublishWordPress(request, env);
    }

    QStringList methods() const
    {
        QStringList names;
        for (const RecordedXmlRpcCall &call : server.calls())
            names << call.method;
        return names;
    }
};

const QString kHead = QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>");

QString expectedStep(int step, const QString &password)
{
    const QString login = QStringLiteral("<param><value><string>alice</string></value></param><param><value><string>")
        + password + QStringLiteral("</string></value></param>");
    switch (step) {
    case 1:
        return kHead + QStringLiteral("metaWeblog.newPost</methodName><params><param><value><string></string></value></param>")
            + login
            + QStringLiteral("<param><value><struct><member><name>title</name><value><string>Hello</string></value></member>"
                             "<member><name>description</name><value><string><![CDATA[line one<br>line two]]></string></value></member>"
                             "</struct></value></param><param><value><boolean>0</boolean></value></param></params></methodCall>");
    case 2:
        return kHead + QStringLiteral("mt.getCategoryList</methodName><params><param><value><string></string></value></param>")
            + login + QStringLiteral("</params></methodCall>");
    case 3:
        return kHead + QStringLiteral("mt.setPostCategories</methodName><params><param><value><string>12</string></value></param>")
            + login
            + QStringLiteral("<param><value><array><data><value><struct><member><name>categoryId</name><value><string>2</string></value></member>"
                             "<member><name>isPrimary</name><value><boolean>1</boolean></value></member></struct></value></data></array></value></param>"
                             "</params></methodCall>");
    default:
        return kHead + QStringLiteral("mt.publishPost</methodName><params><param><value><string>12</string></value></param>")
            + login + QStringLiteral("</params></methodCall>");
    }
}

} // namespace

TEST(PublishWordPress, SendsTheFourRequestsExactlyWithAnEmptyUserAgent)
{
    Blog blog;
    EXPECT_EQ(blog.publish(blog.article()), QString());

    const QList<RecordedXmlRpcCall> calls = blog.server.calls();
    ASSERT_EQ(calls.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(QString::fromUtf8(calls[i].body), expectedStep(i + 1, QStringLiteral("s3cret")));
        // cpp-httplib drops a header without a value: no User-Agent of any other value came.
        EXPECT_FALSE(calls[i].hasUserAgent) << calls[i].userAgent.toStdString();
    }
}

TEST(PublishWordPress, SendsTheFourCallsOnOneConnection)
{
    Blog blog;
    blog.publish(blog.article());
    const QList<RecordedXmlRpcCall> calls = blog.server.calls();
    ASSERT_EQ(calls.size(), 4);
    for (const RecordedXmlRpcCall &call : calls)
        EXPECT_EQ(call.clientPort, calls[0].clientPort) << call.method.toStdString();
}

TEST(PublishWordPress, SendsTheUserAgentHeaderWithAnEmptyValue)
{
    RawHttpCapture blog(FakeXmlRpcServer::faultResponse(403, QStringLiteral("Incorrect username or password.")));
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    PostRequest request{"alice", "s3cret", "", blog.url(), "News", "Hello", "<![CDATA[line one<br>line two]]>"};
    EXPECT_THROW(PublishWordPress(request, env), PublishError);
    const auto requests = blog.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].first.contains("\r\nUser-Agent:\r\n")) << requests[0].first.toStdString();
    EXPECT_EQ(QString::fromUtf8(requests[0].second), expectedStep(1, QStringLiteral("s3cret")));
}

TEST(PublishWordPress, ReportsItsStepsInOrder)
{
    const struct {
        QString category;
        QStringList steps;
    } cases[] = {
        {QStringLiteral("News"),
         {"WordPress: creating the draft (1/4)", "WordPress: reading the category list (2/4)",
          "WordPress: setting the category (3/4)", "WordPress: publishing the post (4/4)"}},
        // Without a category step 3 is left out; the count stays that of four steps.
        {QString(),
         {"WordPress: creating the draft (1/4)", "WordPress: reading the category list (2/4)",
          "WordPress: publishing the post (4/4)"}},
    };
    for (const auto &c : cases) {
        Blog blog;
        RecordingProgress progress;
        blog.env.progress = &progress;
        blog.publish(blog.article(c.category));
        EXPECT_EQ(progress.steps, c.steps) << c.category.toStdString();
    }
}

TEST(PublishWordPress, WritesTheNineItemDumpWithThePasswordMasked)
{
    Blog blog;
    blog.folder.write(QStringLiteral("xxx.txt"), "the Amazon dump of this run");
    blog.publish(blog.article());

    const QByteArray bytes = blog.folder.read(QStringLiteral("xxx.txt"));
    EXPECT_FALSE(bytes.contains("s3cret"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QStringList items = QString::fromUtf8(bytes.chopped(2)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0], QString::fromUtf8(FakeXmlRpcServer::valueResponse(QStringLiteral("<string>12</string>"))));
    EXPECT_EQ(items[1].size(), 61); // the separator line as the dump holds it
    for (int i : {1, 3, 5, 7})
        EXPECT_EQ(items[i], kSeparator);
    EXPECT_EQ(items[2], expectedStep(4, QStringLiteral("********")));
    EXPECT_EQ(items[4], QStringLiteral("12"));
    EXPECT_EQ(items[6], expectedStep(3, QStringLiteral("********")));
    EXPECT_EQ(items[8], QStringLiteral("2"));
}

struct CategoryCase {
    const char *what;
    QList<QPair<QString, QString>> listed; // id, raw name
    QString idType;
    QString chosen;
    QString expectedId; // empty: no category set
};

TEST(PublishWordPress, FindsTheCategoryByItsWholeName)
{
    QList<QPair<QString, QString>> many;
    for (int i = 0; i < 2000; ++i)
        many.append({QString::number(100 + i), QStringLiteral("Category number %1").arg(i)});
    const QList<CategoryCase> cases = {
        {"A&B is looked for as A&amp;amp;B", {{"4", "A&amp;amp;B"}, {"2", "News"}}, "int", "A&B", "4"},
        {"News listed after Tokyo News", {{"3", "Tokyo News"}, {"2", "News"}}, "int", "News", "2"},
        {"Tokyo News listed after News", {{"2", "News"}, {"3", "Tokyo News"}}, "int", "Tokyo News", "3"},
        {"id as i4", {{"9", "News"}}, "i4", "News", "9"},
        {"id as string", {{"9", "News"}}, "string", "News", "9"},
        {"Japanese name", {{"5", "日本語カテゴリ"}}, "int", "日本語カテゴリ", "5"},
        {"a list longer than 32767 characters", many, "int", "Category number 1999", "2099"},
        {"case matters", {{"2", "News"}}, "int", "news", ""},
        {"only a part of a name", {{"3", "Tokyo News"}}, "int", "News", ""},
        {"empty category", {{"1", "Uncategorized"}}, "int", "", ""},
        {"blanks inside the listed value are part of the name", {{"2", " News "}}, "string", "News", ""},
        {"a name typed with the blanks the blog sent", {{"2", " News "}, {"3", "News"}}, "int", " News ", "2"},
        {"no trimming the other way either", {{"2", "News"}}, "int", "News ", ""},
    };
    for (const CategoryCase &c : cases) {
        SCOPED_TRACE(c.what);
        Blog blog;
        const QByteArray list = FakeXmlRpcServer::categoryList(c.listed, c.idType);
        if (QByteArrayView(c.what).contains("32767")) {
            ASSERT_GT(QString::fromUtf8(list).size(), 32767);
        }
        blog.server.setReply(QStringLiteral("mt.getCategoryList"), {200, list});
        const QString notice = blog.publish(blog.article(c.chosen));
        const QList<RecordedXmlRpcCall> calls = blog.server.calls();
        if (c.expectedId.isEmpty()) {
            EXPECT_EQ(blog.methods(), (QStringList{"metaWeblog.newPost", "mt.getCategoryList", "mt.publishPost"}));
            EXPECT_TRUE(notice.startsWith(QStringLiteral("(no category was set"))) << notice.toStdString();
            if (!c.chosen.isEmpty()) {
                EXPECT_TRUE(notice.contains(c.chosen));
            }
        } else {
            ASSERT_EQ(blog.methods(), (QStringList{"metaWeblog.newPost", "mt.getCategoryList", "mt.setPostCategories", "mt.publishPost"}));
            EXPECT_TRUE(calls[2].body.contains("<name>categoryId</name><value><string>" + c.expectedId.toUtf8() + "</string>"))
                << calls[2].body.toStdString();
            EXPECT_EQ(notice, QString());
        }
    }
}

// A category the blog lists without an id cannot be filed under: the publish stops at
// step 2 and says why, instead of claiming that the blog has no such category.
TEST(PublishWordPress, ACategoryListedWithoutAnIdStopsAtStepTwo)
{
    for (const char *idType : {"int", "string"}) {
        SCOPED_TRACE(idType);
        Blog blog;
        blog.server.setReply(QStringLiteral("mt.getCategoryList"),
                             {200, FakeXmlRpcServer::categoryList({{"", "News"}}, QString::fromLatin1(idType))});
        const PublishError e = errorOf<PublishError>([&] { blog.publish(blog.article(QStringLiteral("News"))); });
        const QString message = e.message();
        EXPECT_TRUE(message.contains(QStringLiteral("step 2 of 4"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("without an id"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("\"News\""))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("draft (post id 12)"))) << message.toStdString();
        EXPECT_EQ(blog.methods(), (QStringList{"metaWeblog.newPost", "mt.getCategoryList"}));
    }
    // Listed twice, once with an id: that one is taken.
    Blog blog;
    blog.server.setReply(QStringLiteral("mt.getCategoryList"),
                         {200, FakeXmlRpcServer::categoryList({{"", "News"}, {"7", "News"}})});
    blog.publish(blog.article(QStringLiteral("News")));
    EXPECT_EQ(blog.methods(), (QStringList{"metaWeblog.newPost", "mt.getCategoryList", "mt.setPostCategories", "mt.publishPost"}));
}

TEST(PublishWordPress, StopsAtTheStepThatFailed)
{
    const QStringList methods = {"metaWeblog.newPost", "mt.getCategoryList", "mt.setPostCategories", "mt.publishPost"};
    for (int step = 1; step <= 4; ++step) {
        for (int status : {200, 500}) {
            SCOPED_TRACE(QStringLiteral("step %1, HTTP %2").arg(step).arg(status).toStdString());
            Blog blog;
            const QByteArray fault = FakeXmlRpcServer::faultResponse(401, QStringLiteral("Sorry, you are not allowed to do that."));
            blog.server.setReply(methods[step - 1], {status, status == 200 ? fault : QByteArray("Internal Server Error")});
            const PublishError e = errorOf<PublishError>([&] { blog.publish(blog.article()); });
            const QString message = e.message();
            EXPECT_TRUE(message.contains(QStringLiteral("step %1 of 4").arg(step))) << message.toStdString();
            EXPECT_TRUE(message.contains(methods[step - 1])) << message.toStdString();
            if (status == 200)
                EXPECT_TRUE(message.contains(QStringLiteral("Sorry, you are not allowed to do that. (fault 401)"))) << message.toStdString();
            else
                EXPECT_TRUE(message.contains(QStringLiteral("HTTP status 500"))) << message.toStdString();
            EXPECT_EQ(message.contains(QStringLiteral("left on the blog as a draft (post id 12)")), step > 1) << message.toStdString();
            EXPECT_EQ(blog.methods(), methods.mid(0, step));
            EXPECT_FALSE(blog.folder.read(QStringLiteral("xxx.txt")).contains("s3cret"));
        }
    }
}

TEST(PublishWordPress, PointsToTheRestApiWhenXmlRpcIsSwitchedOff)
{
    const struct {
        int status;
        QByteArray body;
        bool switchedOff;
    } cases[] = {
        {403, "<html><body>Forbidden</body></html>", true},
        {405, "XML-RPC server accepts POST requests only.", true},
        {200, FakeXmlRpcServer::faultResponse(405, QStringLiteral("XML-RPC services are disabled on this site.")), true},
        {500, "Internal Server Error", false},
        {200, FakeXmlRpcServer::faultResponse(403, QStringLiteral("Incorrect username or password.")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        Blog blog;
        blog.server.setReply(QStringLiteral("metaWeblog.newPost"), {c.status, c.body});
        blog.server.setReply(QStringLiteral("mt.getCategoryList"), {c.status, c.body});
        const QString rest = QString(blog.server.url()).replace(QStringLiteral("xmlrpc.php"), QStringLiteral("wp-json/"));
        const PublishError e = errorOf<PublishError>([&] { blog.publish(blog.article()); });
        EXPECT_EQ(e.message().contains(rest + QStringLiteral(" into 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」")), c.switchedOff) << e.message().toStdString();
        const Error listError = errorOf<Error>([&] { FetchCategoryList(blog.article(), blog.env); });
        EXPECT_EQ(listError.message().contains(rest), c.switchedOff) << listError.message().toStdString();
    }
}

// The blog checks the login of the first call: a wrong one ends the publish there, with
// WordPress's own words.
TEST(PublishWordPress, AWrongLoginEndsThePublishAtItsFirstStep)
{
    const struct {
        const char *what, *user, *password;
    } cases[] = {{"wrong password", "alice", "s3cret!"}, {"wrong user", "bob", "s3cret"}, {"no password", "alice", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Blog blog;
        PostRequest request = blog.article();
        request.userId = QString::fromUtf8(c.user);
        request.password = QString::fromUtf8(c.password);
        const PublishError e = errorOf<PublishError>([&] { blog.publish(request); });
        EXPECT_TRUE(e.message().contains(QStringLiteral("step 1 of 4"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Incorrect username or password. (fault 403)"))) << e.message().toStdString();
        EXPECT_EQ(blog.methods(), QStringList{QStringLiteral("metaWeblog.newPost")});
    }
}

TEST(PublishWordPress, StopsWhenNoPostIdCanBeCut)
{
    // A post id that is not a whole number is no post id.
    for (const char *answer : {"<string></string>", "<struct></struct>", "<string>abc</string>", "<string>12a</string>",
                               "<string>-3</string>", "<string>1.5</string>"}) {
        SCOPED_TRACE(answer);
        Blog blog;
        blog.server.setReply(QStringLiteral("metaWeblog.newPost"), {200, FakeXmlRpcServer::valueResponse(QString::fromLatin1(answer))});
        EXPECT_THROW(blog.publish(blog.article()), PublishError);
        EXPECT_EQ(blog.methods(), QStringList{QStringLiteral("metaWeblog.newPost")});
    }
}

TEST(PublishWordPress, AcceptsThePostIdAsInt)
{
    Blog blog;
    blog.server.setReply(QStringLiteral("metaWeblog.newPost"), {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<int>77</int>"))});
    blog.publish(blog.article());
    EXPECT_TRUE(blog.server.calls().at(3).body.contains("<param><value><string>77</string></value></param>"));
}

TEST(PublishWordPress, EscapesTextsAndKeepsTheCdataBodyWellFormed)
{
    Blog blog;
    PostRequest request = blog.article();
    request.title = QStringLiteral("a<b & c>d");
    request.password = QStringLiteral("p&ss");
    blog.server.setLogin(QStringLiteral("alice"), request.password); // taken only as the text it is
    request.body = QStringLiteral("<![CDATA[x & <i>y</i> ]]> z]]>");
    blog.publish(request);
    const QString newPost = QString::fromUtf8(blog.server.calls().at(0).body);
    EXPECT_TRUE(newPost.contains(QStringLiteral("<name>title</name><value><string>a&lt;b &amp; c&gt;d</string>"))) << newPost.toStdString();
    EXPECT_TRUE(newPost.contains(QStringLiteral("<string>p&amp;ss</string>")));
    EXPECT_TRUE(newPost.contains(QStringLiteral("<string><![CDATA[x & <i>y</i> ]]]]><![CDATA[> z]]></string>"))) << newPost.toStdString();
    EXPECT_FALSE(QString::fromUtf8(blog.folder.read(QStringLiteral("xxx.txt"))).contains(QStringLiteral("p&amp;ss")));
}

TEST(PublishWordPress, SendsTheTextAsTheCodePageHoldsIt)
{
    Blog blog;
    Settings s = testSettings(blog.folder.path());
    s.codePage = QStringLiteral("CP932");
    Environment cp932(s);
    PostRequest request = blog.article();
    request.body = QStringLiteral("<![CDATA[café 日本語]]>");
    PublishWordPress(request, cp932);
    EXPECT_TRUE(QString::fromUtf8(blog.server.calls().at(0).body).contains(QStringLiteral("<![CDATA[caf? 日本語]]>")));
}

TEST(PublishWordPress, ReportsARequestThatCannotBeMade)
{
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    PostRequest request{"alice", "s3cret", "", "http://127.0.0.1:9/xmlrpc.php", "News", "Hello", "<![CDATA[x]]>"};
    const NetworkError e = errorOf<NetworkError>([&] { PublishWordPress(request, env); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("step 1 of 4")));
}

TEST(XmlRpcText, BuildsValuesAsWordPressReadsThem)
{
    using namespace xmlrpc;
    EXPECT_EQ(stringValue(QString()), QStringLiteral("<string></string>"));
    EXPECT_EQ(stringValue(QStringLiteral("a&amp;<>")), QStringLiteral("<string>a&amp;amp;&lt;&gt;</string>"));
    EXPECT_EQ(booleanValue(false), QStringLiteral("<boolean>0</boolean>"));
    EXPECT_EQ(booleanValue(true), QStringLiteral("<boolean>1</boolean>"));
    EXPECT_EQ(arrayOfOne(structValue({member(QStringLiteral("k"), stringValue(QStringLiteral("v")))})),
              QStringLiteral("<array><data><value><struct><member><name>k</name><value><string>v</string></value></member></struct></value></data></array>"));
    EXPECT_EQ(faultOf(FakeXmlRpcServer::faultResponse(403, QStringLiteral("Incorrect username or password."))),
              QStringLiteral("Incorrect username or password. (fault 403)"));
    EXPECT_EQ(faultOf(FakeXmlRpcServer::valueResponse(QStringLiteral("<string>1</string>"))), std::nullopt);
}

// The login goes in every XML-RPC call: over plain http it goes to this computer only,
// unless network/allow_plain_http_login allows it. 0.0.0.0 stands for another computer
// here (it is not a loopback name, yet Linux connects it to the fake on loopback).
TEST(PublishWordPress, APasswordGoesOverPlainHttpToAnotherComputerOnlyWhenTheSettingAllowsIt)
{
    const auto publish = [](Blog &blog, const PostRequest &request) { blog.publish(request); };
    const auto fetchCategories = [](Blog &blog, const PostRequest &request) { FetchCategoryList(request, blog.env); };
    const std::pair<const char *, std::function<void(Blog &, const PostRequest &)>> commands[] = {
        {"publish", publish}, {"category list", fetchCategories}};
    for (const auto &[name, command] : commands) {
        for (const bool allowed : {false, true}) {
            SCOPED_TRACE(std::string(name) + (allowed ? ", allowed" : ", not allowed"));
            Blog blog;
            blog.env.settings.allowPlainHttpLogin = allowed;
            PostRequest request = blog.article();
            request.endpointUrl.replace(QStringLiteral("127.0.0.1"), QStringLiteral("0.0.0.0"));
            try {
                command(blog, request);
                EXPECT_TRUE(allowed) << "the password went over plain http";
            } catch (const InputError &e) {
                EXPECT_FALSE(allowed) << e.text().toStdString();
                EXPECT_TRUE(e.message().contains(QLatin1String("network/allow_plain_http_login"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QLatin1String("0.0.0.0"))) << e.message().toStdString();
                EXPECT_FALSE(e.headline().isEmpty());
            }
            EXPECT_EQ(blog.server.calls().isEmpty(), !allowed);
        }
    }
    // https, and plain http to this computer, need no setting.
    Blog blog;
    EXPECT_NO_THROW(blog.publish(blog.article()));
    EXPECT_NO_THROW(RefusePlainHttpLogin(QStringLiteral("https://blog.example/xmlrpc.php"), blog.env.settings, {}));
    EXPECT_NO_THROW(RefusePlainHttpLogin(QStringLiteral("http://localhost/xmlrpc.php"), blog.env.settings, {}));
    EXPECT_NO_THROW(RefusePlainHttpLogin(QStringLiteral("http://[::1]:8080/xmlrpc.php"), blog.env.settings, {}));
    EXPECT_THROW(RefusePlainHttpLogin(QStringLiteral("HTTP://blog.example/xmlrpc.php"), blog.env.settings, {}), InputError);
}
