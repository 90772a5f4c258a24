// What a failed WordPress publish tells the user, in the program's Japanese catalogue: the
// headline names WordPress, the next line the step, then the likely cause with its remedy
// (403: user or password; 405 or "XML-RPC services are disabled": XML-RPC off; a redirect
// and its target; an address that does not end in xmlrpc.php), what was left on the blog,
// and the blog's own fault text last. The completion note of a missing category too.
#include "fakes/ErrorOf.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/JapaneseMessages.h"
#include "fakes/QtPrinters.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/WordPressRest.h"
#include "publishers/rpcMT.h"
#include "platform/WordPressAddress.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

FakeResponse xml(int status, const QByteArray &body)
{
    return FakeResponse{status, "text/xml; charset=UTF-8", body.toStdString(), {}};
}

// An answer to each method of a publish that gets as far as it should.
FakeResponse blogAnswer(const RecordedRequest &r, const FakeResponse &categoryListAnswer)
{
    if (r.body.find("metaWeblog.newPost") != std::string::npos)
        return xml(200, FakeXmlRpcServer::valueResponse(QStringLiteral("<string>101</string>")));
    if (r.body.find("mt.getCategoryList") != std::string::npos)
        return categoryListAnswer;
    return xml(200, FakeXmlRpcServer::valueResponse(QStringLiteral("<boolean>1</boolean>")));
}

struct Row {
    const char *fault;
    const char *path; // the endpoint's path on the server
    std::function<void(FakeHttpServer &)> serve;
    QStringList lines; // the message's lines; %1 the server's "http://127.0.0.1:PORT"
};

const QString kUserOrPassword = QStringLiteral("WordPress がユーザー名またはパスワードを受け付けませんでした。\n"
                                               "「ID」と「PassWord」の内容を確かめてください。");
const QString kNotXmlRpcPhp = QStringLiteral("「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」には、xmlrpc.php で終わるブログの XML-RPC のアドレス (例: "
                                             "https://example.com/xmlrpc.php) を入れてください。");
// Stands for the REST API's suggestion for the row's address (its wording is the REST
// publisher's).
const QString kRestApi = QStringLiteral("<REST>");
// The XML-RPC method, a technical name, only on the detail line.
const QString kNewPostDetail = QStringLiteral("詳細: metaWeblog.newPost");
const QString kStep1 = QStringLiteral("手順 1/4 (下書きを作成) で止まりました。");

const Row kRows[] = {
    {"fault 403", "/xmlrpc.php",
     [](FakeHttpServer &s) { s.route("/xmlrpc.php", xml(200, FakeXmlRpcServer::faultResponse(403, QStringLiteral("Incorrect username or password.")))); },
     {kStep1, kUserOrPassword, QStringLiteral("詳細: metaWeblog.newPost: Incorrect username or password. (fault 403)")}},
    {"other fault", "/xmlrpc.php",
     [](FakeHttpServer &s) { s.route("/xmlrpc.php", xml(200, FakeXmlRpcServer::faultResponse(500, QStringLiteral("Sorry, your entry could not be posted.")))); },
     {kStep1, QStringLiteral("WordPress が要求を受け付けませんでした。"),
      QStringLiteral("詳細: metaWeblog.newPost: Sorry, your entry could not be posted. (fault 500)")}},
    {"HTTP 403", "/xmlrpc.php", [](FakeHttpServer &s) { s.route("/xmlrpc.php", xml(403, "<html>Forbidden</html>")); },
     {kStep1, QStringLiteral("「%1/xmlrpc.php」が HTTP ステータス 403 を返しました。"), kUserOrPassword, kRestApi, kNewPostDetail}},
    {"XML-RPC disabled", "/xmlrpc.php",
     [](FakeHttpServer &s) { s.route("/xmlrpc.php", xml(200, FakeXmlRpcServer::faultResponse(405, QStringLiteral("XML-RPC services are disabled on this site.")))); },
     {kStep1, QStringLiteral("このブログでは XML-RPC が無効になっています。"),
      QStringLiteral("ブログの XML-RPC を有効にしてください (プラグインやウェブサーバーが xmlrpc.php を止めている場合があります)。"),
      kRestApi, QStringLiteral("詳細: metaWeblog.newPost: XML-RPC services are disabled on this site. (fault 405)")}},
    {"HTTP 405", "/xmlrpc.php", [](FakeHttpServer &s) { s.route("/xmlrpc.php", xml(405, "XML-RPC server accepts POST requests only.")); },
     {kStep1, QStringLiteral("「%1/xmlrpc.php」が HTTP ステータス 405 を返しました。"),
      QStringLiteral("このブログでは XML-RPC が無効になっています。"),
      QStringLiteral("ブログの XML-RPC を有効にしてください (プラグインやウェブサーバーが xmlrpc.php を止めている場合があります)。"),
      kRestApi, kNewPostDetail}},
    {"not the XML-RPC address", "/blog/",
     [](FakeHttpServer &s) { s.route("/blog/", FakeResponse{200, "text/html; charset=UTF-8", "<html><body>My blog</body></html>", {}}); },
     {kStep1, QStringLiteral("「%1/blog/」からの応答は XML-RPC の応答ではありません。"), kNotXmlRpcPhp, kNewPostDetail}},
    {"redirect", "/old/xmlrpc.php",
     [](FakeHttpServer &s) {
         s.route("/old/xmlrpc.php", FakeResponse{301, "text/html", "", 0, {{"Location", "/new/xmlrpc.php"}}});
         s.route("/new/xmlrpc.php", xml(405, "XML-RPC server accepts POST requests only."));
     },
     {kStep1, QStringLiteral("「%1/old/xmlrpc.php」が HTTP ステータス 405 を返しました。"),
      QStringLiteral("「%1/old/xmlrpc.php」は「%1/new/xmlrpc.php」へ転送されました。転送先がブログのアドレスなら、それを「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」に入れてください。"), kNewPostDetail}},
    {"draft left", "/xmlrpc.php",
     [](FakeHttpServer &s) {
         s.route("/xmlrpc.php", [](const RecordedRequest &r) { return blogAnswer(r, xml(500, "<html>Internal Server Error</html>")); });
     },
     {QStringLiteral("手順 2/4 (カテゴリー一覧を取得) で止まりました。"),
      QStringLiteral("「%1/xmlrpc.php」が HTTP ステータス 500 を返しました。"),
      QStringLiteral("WordPress に下書き (投稿 ID 101) が残っています。"), QStringLiteral("詳細: mt.getCategoryList")}},
};

} // namespace

TEST(WordPressMessages, EachFaultNamesTheStepTheCauseAndTheRemedyInJapanese)
{
    JapaneseMessages japanese;
    ASSERT_TRUE(japanese.loaded());
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.fault);
        FakeHttpServer server;
        row.serve(server);
        PostRequest request{QStringLiteral("admin"), QStringLiteral("secret"), QString(),
                            server.url(QString::fromLatin1(row.path)), QStringLiteral("News"), QStringLiteral("Title"),
                            QStringLiteral("<![CDATA[body]]>")};
        const Error e = errorOf<Error>([&] { PublishWordPress(request, env); });
        EXPECT_EQ(e.headline(), QStringLiteral("WordPress への投稿に失敗しました。"));
        QStringList lines;
        for (const QString &line : row.lines)
            lines << (line == kRestApi ? restApiSuggestion(request.endpointUrl) : line.arg(server.url()));
        const QString expected = lines.join(QLatin1Char('\n'));
        EXPECT_EQ(e.message(), expected);
        EXPECT_FALSE(e.message().contains(QLatin1String("secret")));
    }
}

TEST(WordPressMessages, EnglishWhenTheLanguageIsEnglish)
{
    installTranslations(QStringLiteral("en"));
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    FakeHttpServer server;
    kRows[0].serve(server);
    PostRequest request{QStringLiteral("admin"), QStringLiteral("secret"), QString(), server.url(QStringLiteral("/xmlrpc.php")),
                        QString(), QStringLiteral("Title"), QStringLiteral("body")};
    const PublishError e = errorOf<PublishError>([&] { PublishWordPress(request, env); });
    EXPECT_EQ(e.headline(), QStringLiteral("Publishing to WordPress failed."));
    EXPECT_EQ(e.message(), QStringLiteral("It stopped at step 1 of 4 (creating the draft post).\n"
                                          "WordPress did not accept the user name or password.\n"
                                          "Check the \"ID\" and \"PassWord\" boxes.\n"
                                          "Details: metaWeblog.newPost: Incorrect username or password. (fault 403)"));
}

TEST(WordPressMessages, TheNoteOfAMissingCategoryIsJapanese)
{
    JapaneseMessages japanese;
    ASSERT_TRUE(japanese.loaded());
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    FakeHttpServer server;
    server.route("/xmlrpc.php", [](const RecordedRequest &r) {
        return blogAnswer(r, xml(200, FakeXmlRpcServer::categoryList({{QStringLiteral("3"), QStringLiteral("News")}})));
    });
    const struct {
        const char *category;
        QString note;
    } cases[] = {
        {"Sport", QStringLiteral("(カテゴリーは設定していません: ブログにカテゴリー「Sport」がありません)")},
        {"", QStringLiteral("(カテゴリーは設定していません: カテゴリーが選ばれていません)")},
        {"News", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        PostRequest request{QStringLiteral("admin"), QStringLiteral("secret"), QString(), server.url(QStringLiteral("/xmlrpc.php")),
                            QString::fromUtf8(c.category), QStringLiteral("Title"), QStringLiteral("body")};
        EXPECT_EQ(PublishWordPress(request, env), c.note);
    }
}
