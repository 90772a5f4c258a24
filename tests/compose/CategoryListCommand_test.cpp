// The category button's work and the category list it fetches, against a local XML-RPC
// endpoint, and against a local REST API for a "/wp-json" address.
#include "compose/CategoryListCommand.h"

#include "model/EditorFields.h"
#include "fakes/ErrorOf.h"
#include "fakes/FakeWordPressRest.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/RawHttpCapture.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"

#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct Editor {
    TempFolder folder;
    Environment env{testSettings(folder.path())};
    InMemoryEditorFields fields;

    explicit Editor(const QString &url)
    {
        fields.setText(Field::Id, QStringLiteral("alice"));
        fields.setText(Field::Pass, QStringLiteral("s3cret"));
        fields.setText(Field::Url, url);
        fields.setCategoryItems({QStringLiteral("old item")});
    }
};

} // namespace

TEST(FetchCategoryList, SendsTheCategoryListRequestWithAnEmptyUserAgent)
{
    RawHttpCapture blog(FakeXmlRpcServer::categoryList({{"1", "Uncategorized"}}));
    Editor editor(blog.url());
    RefreshCategoryList(editor.fields, editor.env);
    const auto requests = blog.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].first.startsWith("POST /xmlrpc.php HTTP/1.1\r\n"));
    EXPECT_TRUE(requests[0].first.contains("\r\nUser-Agent:\r\n")) << requests[0].first.toStdString();
    EXPECT_EQ(requests[0].second,
              "<?xml version=\"1.0\"?><methodCall><methodName>mt.getCategoryList</methodName><params>"
              "<param><value><string></string></value></param><param><value><string>alice</string></value></param>"
              "<param><value><string>s3cret</string></value></param></params></methodCall>");
}

TEST(FetchCategoryList, FillsCombo1WithTheNamesInTheBlogsOrder)
{
    QList<QPair<QString, QString>> many;
    QStringList manyNames;
    for (int i = 0; i < 2000; ++i) {
        many.append({QString::number(i), QStringLiteral("Category number %1").arg(i)});
        manyNames << QStringLiteral("Category number %1").arg(i);
    }
    struct Case {
        const char *what;
        QList<QPair<QString, QString>> listed;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"two categories", {{"1", "Uncategorized"}, {"2", "News"}}, {"Uncategorized", "News"}},
        {"a name holding &", {{"4", "A&amp;amp;B"}, {"5", "日本語カテゴリ"}}, {"A&B", "日本語カテゴリ"}},
        {"a name holding categoryName", {{"6", "my categoryName list"}}, {" list"}},
        {"longer than 32767 characters", many, manyNames},
        {"no category", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeXmlRpcServer blog(QStringLiteral("alice"), QStringLiteral("s3cret"));
        blog.setReply(QStringLiteral("mt.getCategoryList"), {200, FakeXmlRpcServer::categoryList(c.listed)});
        Editor editor(blog.url());
        RefreshCategoryList(editor.fields, editor.env);
        EXPECT_EQ(editor.fields.categoryItems(), c.expected);
        QByteArray file;
        for (const QString &name : c.expected)
            file += name.toUtf8() + "\r\n";
        EXPECT_EQ(editor.folder.read(QStringLiteral("catelist.txt")), file);
    }
}

TEST(FetchCategoryList, ARefusedLoginLeavesNoNamesAndTellsWhy)
{
    FakeXmlRpcServer blog(QStringLiteral("alice"), QStringLiteral("another password"));
    blog.setReply(QStringLiteral("mt.getCategoryList"), {200, FakeXmlRpcServer::categoryList({{"1", "Uncategorized"}})});
    Editor editor(blog.url());
    editor.folder.write(QStringLiteral("catelist.txt"), "Old\r\n");
    const PublishError e = errorOf<PublishError>([&] { RefreshCategoryList(editor.fields, editor.env); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("Incorrect username or password. (fault 403)"))) << e.message().toStdString();
    EXPECT_EQ(editor.fields.categoryItems(), QStringList());
    EXPECT_EQ(editor.folder.read(QStringLiteral("catelist.txt")), QByteArray());
}

TEST(FetchCategoryList, ARequestThatFailsLeavesCombo1AsItWas)
{
    FakeXmlRpcServer broken(QStringLiteral("alice"), QStringLiteral("s3cret"));
    broken.setReply(QStringLiteral("mt.getCategoryList"), {500, "Internal Server Error"});
    for (const QString &url : {QStringLiteral("http://127.0.0.1:9/xmlrpc.php"), broken.url()}) {
        SCOPED_TRACE(url.toStdString());
        Editor editor(url);
        editor.folder.write(QStringLiteral("catelist.txt"), "Old\r\n");
        EXPECT_THROW(RefreshCategoryList(editor.fields, editor.env), NetworkError);
        EXPECT_EQ(editor.fields.categoryItems(), QStringList{QStringLiteral("old item")});
        EXPECT_EQ(editor.folder.read(QStringLiteral("catelist.txt")), QByteArray("Old\r\n"));
    }
}

TEST(FetchCategoryList, ASealedPasswordIsNeverSent)
{
    RawHttpCapture blog(FakeXmlRpcServer::categoryList({{"1", "Uncategorized"}}));
    Editor editor(blog.url());
    editor.fields.setText(Field::Pass, PasswordProtection::prefix() + QStringLiteral("AAAAAAAA"));
    EXPECT_THROW(RefreshCategoryList(editor.fields, editor.env), InputError);
    EXPECT_TRUE(blog.requests().isEmpty());
    EXPECT_EQ(editor.fields.categoryItems(), QStringList{QStringLiteral("old item")});
}

TEST(FetchCategoryList, AnAnswerThatIsNotXmlGivesAnEmptyList)
{
    FakeXmlRpcServer blog(QStringLiteral("alice"), QStringLiteral("s3cret"));
    blog.setReply(QStringLiteral("mt.getCategoryList"), {200, "<html><body>not a blog"});
    Editor editor(blog.url());
    RefreshCategoryList(editor.fields, editor.env);
    EXPECT_EQ(editor.fields.categoryItems(), QStringList());
    EXPECT_TRUE(editor.folder.exists(QStringLiteral("catelist.txt")));
}

// A list is read as a stream where it can be, and parsed as a document where the stream
// could read it otherwise: each form of answer gives the same names.
TEST(FetchCategoryList, ReadsEachFormOfAnswerAlike)
{
    const QByteArray member = "<member><name>categoryName</name><value><string>";
    struct Case {
        const char *what;
        QByteArray answer;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"white space between the elements",
         "<?xml version=\"1.0\"?>\n<methodResponse>\n  <params><param><value><array><data>\n    <value><struct>\n      "
             + member + "News</string></value></member>\n    </struct></value>\n  </data></array></value></param></params>\n"
                        "</methodResponse>\n",
         {"News"}},
        {"a name in CDATA and one with an entity",
         "<?xml version=\"1.0\"?><methodResponse><params><param><value><array><data><value><struct>" + member
             + "<![CDATA[A & B]]></string></value></member></struct></value><value><struct>" + member
             + "x &lt; y</string></value></member></struct></value></data></array></value></param></params></methodResponse>",
         {"A & B", "x < y"}},
        {"a struct inside a struct, outer first",
         "<?xml version=\"1.0\"?><methodResponse><params><param><value><struct><member><name>sub</name><value><struct>"
             + member + "Inner</string></value></member></struct></value></member>" + member
             + "Outer</string></value></member></struct></value></param></params></methodResponse>",
         {"Outer", "Inner"}},
        {"a DTD",
         "<?xml version=\"1.0\"?><!DOCTYPE methodResponse><methodResponse><params><param><value><array><data><value><struct>"
             + member + "News</string></value></member></struct></value></data></array></value></param></params></methodResponse>",
         {"News"}},
        {"Shift_JIS",
         "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><methodResponse><params><param><value><array><data><value><struct>"
             + member + "\x93\xfa\x96\x7b</string></value></member></struct></value></data></array></value></param></params>"
                        "</methodResponse>",
         {QStringLiteral("日本")}},
        {"not well formed", "<?xml version=\"1.0\"?><methodResponse><params><value><struct>" + member + "News", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeXmlRpcServer blog(QStringLiteral("alice"), QStringLiteral("s3cret"));
        blog.setReply(QStringLiteral("mt.getCategoryList"), {200, c.answer});
        Editor editor(blog.url());
        RefreshCategoryList(editor.fields, editor.env);
        EXPECT_EQ(editor.fields.categoryItems(), c.expected);
    }
}

TEST(FetchCategoryList, ARestAddressIsListedOverTheRestApi)
{
    FakeWordPressRest rest(QStringLiteral("alice"), QStringLiteral("s3cret"));
    rest.addCategory(QStringLiteral("Uncategorized"));
    rest.addCategory(QStringLiteral("A&amp;B"));
    Editor editor(rest.url(QStringLiteral("/wp-json/wp/v2")));
    RefreshCategoryList(editor.fields, editor.env);
    EXPECT_EQ(editor.fields.categoryItems(), (QStringList{"Uncategorized", "A&B"}));
    ASSERT_EQ(rest.server().requests().size(), 1u);
    EXPECT_EQ(rest.server().requests()[0].path, "/wp-json/wp/v2/categories");

    // A refusal keeps the list the user had.
    rest.server().route("/wp-json/wp/v2/categories", restError(401, "incorrect_password", "The provided password is an invalid application password."));
    EXPECT_THROW(RefreshCategoryList(editor.fields, editor.env), PublishError);
    EXPECT_EQ(editor.fields.categoryItems(), (QStringList{"Uncategorized", "A&B"}));
}
