// The WordPress publisher and the category list against a real local WordPress, started
// by scripts/wordpress/start.sh as the CTest fixture "wordpress".
#include "compose/ComposeAndPublish.h"
#include "model/EditorFields.h"
#include "app/ServiceWiring.h"
#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "fakes/TestWordPress.h"
#include "fakes/WordPressReadBack.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/ReplaceAll.h"
#include "compose/CategoryListCommand.h"
#include "publishers/rpcMT.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class WordPress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(testBlog().value("VELLUMAR_WP_URL").isEmpty())
            << "no test WordPress: the fixture wordpress_start did not write " << qEnvironmentVariable("VELLUMAR_WP_ENV").toStdString();
        url = testBlog().value("VELLUMAR_WP_URL");
        admin = testBlog().value("VELLUMAR_WP_ADMIN_USER");
        adminPass = testBlog().value("VELLUMAR_WP_ADMIN_PASS");
    }

    PostRequest article(const QString &title, const QString &category, const QString &note) const
    {
        return {admin, adminPass, QStringLiteral("Vellumar test blog"), url, category, title,
                composeBody(note, QString(), QString())};
    }

    // The blog read back without the code under test.
    WordPressReadBack readBack() const { return WordPressReadBack(url, admin, adminPass); }

    // The post id that the last publish wrote to the dump (its fifth item).
    QString dumpedPostId() const
    {
        return QString::fromUtf8(folder.read(QStringLiteral("xxx.txt"))).split(QStringLiteral("\r\n")).value(4);
    }

    // Publishes and returns the id of the one post it made, with the notice.
    std::pair<QString, QString> publish(PostRequest request)
    {
        const QStringList before = readBack().postIds();
        const QString notice = PublishWordPress(request, env);
        EXPECT_EQ(readBack().newSince(before), QStringList{dumpedPostId()});
        return {dumpedPostId(), notice};
    }

    TempFolder folder;
    Environment env{testSettings(folder.path())};
    QString url;
    QString admin;
    QString adminPass;
};

} // namespace

TEST_F(WordPress, PublishesUnderTheChosenCategory)
{
    for (const QString &category : {QStringLiteral("News"), QStringLiteral("A&B"), QStringLiteral("日本語カテゴリ")}) {
        SCOPED_TRACE(category.toStdString());
        const QString note = QStringLiteral("First line for %1\r\nsecond line & <b>bold</b>").arg(category);
        const auto [postId, notice] = publish(article(QStringLiteral("Filed under ") + category, category, note));
        EXPECT_EQ(notice, QString());
        const QMap<QString, QStringList> post = readBack().post(postId);
        EXPECT_EQ(post.value("post_status"), QStringList{QStringLiteral("publish")});
        // WordPress keeps & in a category name as &amp;.
        QStringList categories;
        for (const QString &name : post.value("categories"))
            categories << ReplaceAll(name, QStringLiteral("&amp;"), QStringLiteral("&"));
        EXPECT_EQ(categories, QStringList{category});
        EXPECT_EQ(post.value("title"), QStringList{QStringLiteral("Filed under ") + category});
        EXPECT_EQ(post.value("description"),
                  QStringList{QStringLiteral("First line for %1<br>second line & <b>bold</b>").arg(category)});
    }
}

TEST_F(WordPress, ATitleHoldingMarkupCharactersArrivesIntact)
{
    const QString title = QStringLiteral("Fish & chips < 5 euros & more");
    const auto [postId, notice] = publish(article(title, QStringLiteral("News"), QStringLiteral("body")));
    const QMap<QString, QStringList> post = readBack().post(postId);
    EXPECT_EQ(post.value("title"), QStringList{title});
    EXPECT_EQ(post.value("post_status"), QStringList{QStringLiteral("publish")});
}

// A character XML 1.0 cannot carry made WordPress answer "parse error. not well formed"
// to every call; form feeds and vertical tabs now go as line breaks, the others are left
// out, and the notice says so.
TEST_F(WordPress, ABodyWithCharactersXmlCannotCarryIsPublished)
{
    const QString note = QStringLiteral("page one\fpage two\vthree") + QChar(0) + QChar(0x01) + QStringLiteral("four")
        + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("five 😀");
    const QString title = QStringLiteral("Control") + QChar(0x1B) + QStringLiteral(" characters");
    const auto [postId, notice] = publish(article(title, QStringLiteral("News"), note));
    const QMap<QString, QStringList> post = readBack().post(postId);
    EXPECT_EQ(post.value("post_status"), QStringList{QStringLiteral("publish")});
    EXPECT_EQ(post.value("title"), QStringList{QStringLiteral("Control characters")});
    EXPECT_EQ(post.value("description"), QStringList{QStringLiteral("page one\npage two\nthreefourfive 😀")});
    EXPECT_EQ(notice.toStdString(),
              "(1 characters in the box \"タイトル\" were left out, since XML-RPC cannot carry them: U+001B)\n"
              "(2 form feed or vertical tab characters in the article's body were sent as line breaks: XML-RPC cannot carry them)\n"
              "(4 characters in the article's body were left out, since XML-RPC cannot carry them: U+0000, U+0001, U+FFFE, U+D800)");
}

TEST_F(WordPress, ARefusedLoginIsReportedAndNothingIsPublished)
{
    struct Case {
        QString user;
        QString password;
        QString fault;
    };
    const QList<Case> cases = {
        {admin, QStringLiteral("wrong password"), QStringLiteral("Incorrect username or password. (fault 403)")},
        {testBlog().value("VELLUMAR_WP_SUBSCRIBER_USER"), testBlog().value("VELLUMAR_WP_SUBSCRIBER_PASS"), QStringLiteral("(fault 401)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        const QStringList before = readBack().postIds();
        PostRequest request = article(QStringLiteral("Never published"), QStringLiteral("News"), QStringLiteral("x"));
        request.userId = c.user;
        request.password = c.password;
        const PublishError e = errorOf<PublishError>([&] { PublishWordPress(request, env); });
        EXPECT_TRUE(e.message().contains(QStringLiteral("step 1 of 4"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(c.fault)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("left on the blog")));
        EXPECT_EQ(readBack().postIds(), before);
        EXPECT_FALSE(folder.read(QStringLiteral("xxx.txt")).contains(c.password.toUtf8()));
    }
}

TEST_F(WordPress, AnUnknownCategoryStillPublishesAndSaysSo)
{
    InMemoryEditorFields fields;
    QStringList shown;
    const ComposerServices services = makeComposerServices(env, fields, [&](const QString &m) { shown << m; });
    const QStringList before = readBack().postIds();
    PostRequest request = article(QStringLiteral("No such category"), QStringLiteral("Sport"), QStringLiteral("body"));
    services.publishWordPress(request);
    services.notify(QStringLiteral("投稿が完了しました！"));
    QStringList added = readBack().postIds();
    for (const QString &id : before)
        added.removeAll(id);
    ASSERT_EQ(added, QStringList{dumpedPostId()});
    const QMap<QString, QStringList> post = readBack().post(dumpedPostId());
    EXPECT_EQ(post.value("post_status"), QStringList{QStringLiteral("publish")});
    EXPECT_EQ(post.value("categories"), QStringList{QStringLiteral("Uncategorized")});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("投稿が完了しました！\n(no category was set: the blog has no category named \"Sport\")"));
    // The next completion message stands alone.
    services.notify(QStringLiteral("投稿が完了しました！"));
    EXPECT_EQ(shown.value(1), QStringLiteral("投稿が完了しました！"));
}

TEST_F(WordPress, TheCategoryListFillsCombo1InTheBlogsOrder)
{
    // The blog's own order, read without the code under test.
    using namespace xmlrpc;
    auto doc = readBack().call(QStringLiteral("mt.getCategoryList"), {stringValue(QString()), stringValue(admin), stringValue(adminPass)});
    QStringList blogOrder;
    for (const pugi::xpath_node &m : doc->select_nodes("//member[name='categoryName']/value/string"))
        blogOrder << ReplaceAll(QString::fromUtf8(m.node().child_value()), QStringLiteral("&amp;"), QStringLiteral("&"));

    InMemoryEditorFields fields;
    fields.setText(Field::Id, admin);
    fields.setText(Field::Pass, adminPass);
    fields.setText(Field::Url, url);
    fields.setCategoryItems({QStringLiteral("old")});
    RefreshCategoryList(fields, env);
    EXPECT_EQ(fields.categoryItems(), blogOrder);
    QStringList sorted = fields.categoryItems();
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"A&B", "News", "Tokyo News", "Uncategorized", "日本語カテゴリ"}));

    // A control character in a box no longer makes the request "not well formed".
    fields.setText(Field::Id, admin + QChar(0x02));
    fields.setCategoryItems({QStringLiteral("old")});
    RefreshCategoryList(fields, env);
    EXPECT_EQ(fields.categoryItems(), blogOrder);
    fields.setText(Field::Id, admin);

    fields.setText(Field::Pass, QStringLiteral("wrong password"));
    const PublishError e = errorOf<PublishError>([&] { RefreshCategoryList(fields, env); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("Incorrect username or password."))) << e.message().toStdString();
    EXPECT_EQ(fields.categoryItems(), QStringList());
}
