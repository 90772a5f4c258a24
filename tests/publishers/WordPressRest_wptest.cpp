// The WordPress REST publisher and category list against a real local WordPress (the
// CTest fixture "wordpress", scripts/wordpress/start.sh), logged in with the application
// passwords the fixture made. What arrived is read back over the REST API without the
// code under test.
#include "app/ServiceWiring.h"
#include "compose/CategoryListCommand.h"
#include "compose/ComposeAndPublish.h"
#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "model/EditorFields.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/ReplaceAll.h"
#include "publishers/WordPressRest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>
#include <httplib.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class WordPressRest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(testBlog().value("VELLUMAR_WP_REST_URL").isEmpty())
            << "no test WordPress: the fixture wordpress_start did not write " << qEnvironmentVariable("VELLUMAR_WP_ENV").toStdString();
        url = testBlog().value("VELLUMAR_WP_REST_URL");
        appPass = testBlog().value("VELLUMAR_WP_ADMIN_APP_PASS");
        // WordPress shows it in groups of four with blanks between; so it is typed.
        ASSERT_TRUE(appPass.contains(QLatin1Char(' '))) << appPass.toStdString();
    }

    PostRequest article(const QString &title, const QString &category, const QString &note) const
    {
        return {testBlog().value("VELLUMAR_WP_ADMIN_USER"), appPass, QStringLiteral("Vellumar test blog"), url, category, title,
                composeBody(note, QString(), QString())};
    }

    // A GET of the REST API as the administrator, without the code under test.
    QJsonDocument rawGet(const std::string &route) const
    {
        const QUrl u(url);
        httplib::Client client(u.host().toStdString(), u.port());
        client.set_read_timeout(30, 0);
        client.set_basic_auth(testBlog().value("VELLUMAR_WP_ADMIN_USER").toStdString(), appPass.toStdString());
        auto result = client.Get("/wp-json/" + route);
        return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)) : QJsonDocument();
    }

    // The ids of the newest posts (of any status), newest first. Pages and revisions take
    // ids too, so a new post's id is not the last one plus one.
    QList<qint64> newestPostIds() const
    {
        QList<qint64> ids;
        for (const QJsonValue &p : rawGet("wp/v2/posts?orderby=id&order=desc&per_page=100&status=any&context=edit").array())
            ids << p.toObject().value("id").toInteger();
        return ids;
    }

    // The posts among the newest that were not there before.
    QList<qint64> postsSince(const QList<qint64> &before) const
    {
        QList<qint64> added;
        for (qint64 id : newestPostIds()) {
            if (!before.contains(id))
                added << id;
        }
        return added;
    }

    QJsonObject post(qint64 id) const { return rawGet("wp/v2/posts/" + std::to_string(id) + "?context=edit").object(); }

    // The names of the post's categories, as typed.
    QStringList categoryNames(const QJsonObject &post) const
    {
        QStringList names;
        for (const QJsonValue &id : post.value("categories").toArray())
            names << ReplaceAll(rawGet("wp/v2/categories/" + std::to_string(id.toInteger())).object().value("name").toString(),
                                QStringLiteral("&amp;"), QStringLiteral("&"));
        return names;
    }

    // Publishes and returns the one post it made, with the notice.
    std::pair<QJsonObject, QString> publish(PostRequest request)
    {
        const QList<qint64> before = newestPostIds();
        const QString notice = PublishWordPressRest(request, env);
        const QList<qint64> added = postsSince(before); // the blog is this test's alone meanwhile
        EXPECT_EQ(added.size(), 1);
        return {added.isEmpty() ? QJsonObject() : post(added.first()), notice};
    }

    TempFolder folder;
    Environment env{testSettings(folder.path())};
    QString url;
    QString appPass;
};

} // namespace

TEST_F(WordPressRest, PublishesUnderTheChosenCategory)
{
    for (const QString &category : {QStringLiteral("News"), QStringLiteral("A&B"), QStringLiteral("日本語カテゴリ")}) {
        SCOPED_TRACE(category.toStdString());
        const QString note = QStringLiteral("First line for %1\r\nsecond line & <b>bold</b>").arg(category);
        const auto [made, notice] = publish(article(QStringLiteral("REST under ") + category, category, note));
        EXPECT_EQ(notice, QString());
        EXPECT_EQ(made.value("status").toString(), QStringLiteral("publish"));
        EXPECT_EQ(categoryNames(made), QStringList{category});
        EXPECT_EQ(made.value("title").toObject().value("raw").toString(), QStringLiteral("REST under ") + category);
        // The article's HTML, without the composer's CDATA wrapper.
        EXPECT_EQ(made.value("content").toObject().value("raw").toString(),
                  QStringLiteral("First line for %1<br>second line & <b>bold</b>").arg(category));
    }
}

TEST_F(WordPressRest, AnUnknownCategoryStillPublishesAndSaysSoUnderTheCompletionMessage)
{
    InMemoryEditorFields fields;
    fields.setText(Field::Id, testBlog().value("VELLUMAR_WP_ADMIN_USER"));
    fields.setText(Field::Pass, appPass);
    fields.setText(Field::Url, url);
    fields.setText(Field::Combo1, QStringLiteral("Sport"));
    fields.setText(Field::Title, QStringLiteral("REST without a category"));
    fields.setText(Field::Note, QStringLiteral("body"));
    QStringList shown;
    ComposerServices services = makeComposerServices(env, fields, [&](const QString &m) { shown << m; });
    // The content sources are not under test here.
    services.searchYahooBlogs = [](const QString &, qint16) { return false; };
    services.fetchRakutenItems = [](const QString &, qint16) { return false; };
    services.fetchAmazonItems = [](const QString &) { return false; };
    const QList<qint64> before = newestPostIds();
    ComposeAndPublish(fields, env, services);
    const QList<qint64> added = postsSince(before);
    ASSERT_EQ(added.size(), 1);
    const QJsonObject made = post(added.first());
    EXPECT_EQ(made.value("status").toString(), QStringLiteral("publish"));
    EXPECT_EQ(categoryNames(made), QStringList{QStringLiteral("Uncategorized")});
    EXPECT_EQ(shown, QStringList{QStringLiteral("投稿が完了しました！\nNo category was set: the blog has no category named \"Sport\".")});
}

TEST_F(WordPressRest, ARefusedLoginIsReportedAndNothingIsPublished)
{
    struct Case {
        QString user;
        QString password;
        QStringList parts;
    };
    const QList<Case> cases = {
        // Debian's WordPress 6.1 answers a wrong application password with 401 rest_cannot_create.
        {testBlog().value("VELLUMAR_WP_ADMIN_USER"), QStringLiteral("abcd efgh ijkl mnop qrst uvwx"),
         {QStringLiteral("did not accept"), QStringLiteral("HTTP status 401")}},
        // The login password is no application password.
        {testBlog().value("VELLUMAR_WP_ADMIN_USER"), testBlog().value("VELLUMAR_WP_ADMIN_PASS"),
         {QStringLiteral("did not accept"), QStringLiteral("HTTP status 401")}},
        {testBlog().value("VELLUMAR_WP_SUBSCRIBER_USER"), testBlog().value("VELLUMAR_WP_SUBSCRIBER_APP_PASS"),
         {QStringLiteral("may not publish"), QStringLiteral("rest_cannot_create"), QStringLiteral("HTTP status 403")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " " + c.parts.join(' ').toStdString());
        const QList<qint64> before = newestPostIds();
        PostRequest request = article(QStringLiteral("Never published"), QStringLiteral("News"), QStringLiteral("x"));
        request.userId = c.user;
        request.password = c.password;
        const PublishError e = errorOf<PublishError>([&] { PublishWordPressRest(request, env); });
        EXPECT_TRUE(e.message().contains(QStringLiteral("Step 2 of 2"))) << e.message().toStdString();
        for (const QString &part : c.parts)
            EXPECT_TRUE(e.message().contains(part)) << part.toStdString() << " in " << e.message().toStdString();
        EXPECT_EQ(postsSince(before), QList<qint64>());
        const QByteArray dump = folder.read(QStringLiteral("xxx.txt"));
        EXPECT_TRUE(dump.contains("Authorization: Basic ********"));
        EXPECT_FALSE(dump.contains(c.password.toUtf8()));
    }
}

TEST_F(WordPressRest, TheCategoryListFillsCombo1InTheBlogsOrder)
{
    // The blog's own order, read without the code under test.
    QStringList blogOrder;
    for (const QJsonValue &c : rawGet("wp/v2/categories?per_page=100").array())
        blogOrder << ReplaceAll(c.toObject().value("name").toString(), QStringLiteral("&amp;"), QStringLiteral("&"));

    InMemoryEditorFields fields;
    fields.setText(Field::Id, testBlog().value("VELLUMAR_WP_ADMIN_USER"));
    fields.setText(Field::Pass, appPass);
    fields.setText(Field::Url, url + QStringLiteral("wp/v2"));
    fields.setCategoryItems({QStringLiteral("old")});
    RefreshCategoryList(fields, env);
    EXPECT_EQ(fields.categoryItems(), blogOrder);
    QStringList sorted = fields.categoryItems();
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"A&B", "News", "Tokyo News", "Uncategorized", "日本語カテゴリ"}));
}
