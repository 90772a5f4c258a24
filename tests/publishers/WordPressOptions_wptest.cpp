// The post options (tags, draft, scheduled date, featured image) over XML-RPC and REST
// against the real local WordPress (the CTest fixture "wordpress"). What a publish left
// is read back from the blog's own database, without WordPress or the code under test.
// The test blog keeps Japanese time (UTC+9), so a date read in the wrong zone shows.
#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "fakes/WordPressDatabase.h"
#include "fakes/WordPressReadBack.h"
#include "compose/ComposeAndPublish.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/WordPressOptions.h"
#include "publishers/WordPressRest.h"
#include "publishers/rpcMT.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QUuid>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// A whole 1x1 PNG.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

enum class Api { XmlRpc, Rest };

std::string apiName(Api api) { return api == Api::XmlRpc ? "XML-RPC" : "REST"; }

class WordPressOptions : public ::testing::TestWithParam<Api> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(testBlog().value("VELLUMAR_WP_URL").isEmpty())
            << "no test WordPress: the fixture wordpress_start did not write " << qEnvironmentVariable("VELLUMAR_WP_ENV").toStdString();
        ASSERT_FALSE(queryTestDatabase(QStringLiteral("SELECT 1")).isEmpty()) << "the test database does not answer";
    }

    bool rest() const { return GetParam() == Api::Rest; }

    // The article as the administrator (or the subscriber) would send it.
    PostRequest article(const QString &title, bool subscriber = false) const
    {
        const QString role = subscriber ? QStringLiteral("SUBSCRIBER") : QStringLiteral("ADMIN");
        const QString password = testBlog().value(QStringLiteral("VELLUMAR_WP_%1_%2").arg(role, rest() ? "APP_PASS" : "PASS"));
        return {testBlog().value(QStringLiteral("VELLUMAR_WP_%1_USER").arg(role)), password, QString(),
                testBlog().value(rest() ? "VELLUMAR_WP_REST_URL" : "VELLUMAR_WP_URL"), QStringLiteral("News"),
                title + QStringLiteral(" (") + QString::fromStdString(apiName(GetParam())) + QLatin1Char(')'),
                composeBody(QStringLiteral("body of ") + title, QString(), QString())};
    }

    // Publishes through the publisher under test; the post id and the notice.
    std::pair<QString, QString> publish(const PostRequest &request)
    {
        QString postId;
        const QString notice = rest() ? PublishWordPressRest(request, env, &postId) : PublishWordPress(request, env, &postId);
        return {postId, notice};
    }

    // The error of a publish that must fail, with the posts and attachments it left.
    struct Refusal {
        QString text;
        int newPosts = 0;
        int newAttachments = 0;
    };
    Refusal refusedPublish(const PostRequest &request)
    {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM wp_posts WHERE post_type = '%1'");
        const int postsBefore = queryTestDatabase(count.arg("post")).value(0).value(0).toInt();
        const int attachmentsBefore = queryTestDatabase(count.arg("attachment")).value(0).value(0).toInt();
        Refusal refusal;
        const Error e = errorOf<Error>([&] { publish(request); });
        refusal.text = e.text();
        refusal.newPosts = queryTestDatabase(count.arg("post")).value(0).value(0).toInt() - postsBefore;
        refusal.newAttachments = queryTestDatabase(count.arg("attachment")).value(0).value(0).toInt() - attachmentsBefore;
        return refusal;
    }

    TempFolder folder;
    Environment env{testSettings(folder.path())};
};

// A whole minute some days ahead, as the dialog's box gives it.
QDateTime aheadByDays(int days)
{
    QDateTime t = QDateTime::currentDateTimeUtc().addDays(days);
    t.setTime(QTime(t.time().hour(), t.time().minute()));
    return t;
}

QString sqlTime(const QDateTime &t, const QTimeZone &zone)
{
    return t.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothApis, WordPressOptions, ::testing::Values(Api::XmlRpc, Api::Rest),
                         [](const auto &row) { return row.param == Api::XmlRpc ? "XmlRpc" : "Rest"; });

TEST_P(WordPressOptions, ADraftIsSavedAndNotPublished)
{
    PostRequest request = article(QStringLiteral("A draft"));
    request.options.status = PostStatus::Draft;
    const auto [postId, notice] = publish(request);
    EXPECT_EQ(postColumn(postId, QStringLiteral("post_status")), QStringLiteral("draft"));
    EXPECT_EQ(postTerms(postId, QStringLiteral("category")), QStringList{QStringLiteral("News")});
    EXPECT_TRUE(notice.contains(QStringLiteral("Post id %1").arg(postId))) << notice.toStdString();
}

TEST_P(WordPressOptions, AScheduledPostWaitsForItsTimeInUtc)
{
    const QDateTime at = aheadByDays(3);
    PostRequest request = article(QStringLiteral("Scheduled"));
    request.options.status = PostStatus::Scheduled;
    request.options.scheduledAt = at.toLocalTime();
    const auto [postId, notice] = publish(request);
    EXPECT_EQ(postColumn(postId, QStringLiteral("post_status")), QStringLiteral("future"));
    EXPECT_EQ(postColumn(postId, QStringLiteral("post_date_gmt")), sqlTime(at, QTimeZone::utc()));
    // The blog's local date is the same moment in its own zone.
    EXPECT_EQ(postColumn(postId, QStringLiteral("post_date")), sqlTime(at, QTimeZone("Asia/Tokyo")));
    EXPECT_TRUE(notice.contains(postId)) << notice.toStdString();
}

TEST_P(WordPressOptions, TagsThatExistAreReusedAndNewOnesAreMade)
{
    const QString fresh = QStringLiteral("新しいタグ ") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    PostRequest request = article(QStringLiteral("Tagged"));
    request.options.tags = {QStringLiteral("Existing tag"), fresh, QStringLiteral("Fish & chips")};
    const auto [postId, notice] = publish(request);
    QStringList expected{QStringLiteral("Existing tag"), fresh, QStringLiteral("Fish &amp; chips")};
    expected.sort();
    EXPECT_EQ(postTerms(postId, QStringLiteral("post_tag")), expected);
    EXPECT_EQ(postColumn(postId, QStringLiteral("post_status")), QStringLiteral("publish"));
    // Each name is one term, however often it has been used.
    for (const QString &name : {QStringLiteral("Existing tag"), QStringLiteral("Fish &amp; chips")})
        EXPECT_EQ(queryTestDatabase(QStringLiteral("SELECT COUNT(*) FROM wp_terms t JOIN wp_term_taxonomy tt ON "
                                                   "tt.term_id = t.term_id WHERE tt.taxonomy = 'post_tag' AND t.name = '%1'")
                                        .arg(name)),
                  QList<QStringList>{{QStringLiteral("1")}})
            << name.toStdString();
}

TEST_P(WordPressOptions, AFeaturedImageIsUploadedAndSetAsTheThumbnail)
{
    folder.write(QStringLiteral("猫の写真.png"), kPng);
    PostRequest request = article(QStringLiteral("With a picture"));
    request.options.featuredImage = folder.file(QStringLiteral("猫の写真.png"));
    const auto [postId, notice] = publish(request);
    const QString thumbnail = postMeta(postId, QStringLiteral("_thumbnail_id"));
    ASSERT_FALSE(thumbnail.isEmpty());
    EXPECT_EQ(postColumn(thumbnail, QStringLiteral("post_type")), QStringLiteral("attachment"));
    EXPECT_EQ(postColumn(thumbnail, QStringLiteral("post_mime_type")), QStringLiteral("image/png"));
    QFile stored(testBlog().value("VELLUMAR_WP_ROOT") + QStringLiteral("/uploads/") + postMeta(thumbnail, QStringLiteral("_wp_attached_file")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << stored.fileName().toStdString();
    EXPECT_EQ(stored.readAll(), kPng);
    // The dumps hold the requests, never the image's bytes.
    const QByteArray dump = folder.read(QStringLiteral("xxx.txt"));
    EXPECT_FALSE(dump.contains(kPng.toBase64())) << dump.toStdString();
    EXPECT_FALSE(dump.contains(kPng.mid(8, 8)));
    EXPECT_TRUE(dump.contains("bytes of")) << dump.toStdString();
}

TEST_P(WordPressOptions, AnUploadRefusedStopsBeforeThePostIsMade)
{
    // 1.5 MB: under the program's own limit, over the test blog's 1 MB.
    folder.write(QStringLiteral("big.png"), kPng + QByteArray(1536 * 1024, 'x'));
    struct Case {
        const char *name;
        bool subscriber;
        QString image;
        QString expected;
    };
    const Case cases[] = {
        {"too large for the blog", false, QStringLiteral("big.png"), QStringLiteral("Files must be less than 1 MB")},
        {"a subscriber", true, QStringLiteral("small.png"), QStringLiteral("may not upload files")},
    };
    folder.write(QStringLiteral("small.png"), kPng);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PostRequest request = article(QStringLiteral("Never posted"), c.subscriber);
        request.options.featuredImage = folder.file(c.image);
        const Refusal refusal = refusedPublish(request);
        EXPECT_TRUE(refusal.text.contains(c.expected)) << refusal.text.toStdString();
        EXPECT_TRUE(refusal.text.contains(rest() ? "Step 1 of 3" : "step 1 of 5")) << refusal.text.toStdString();
        EXPECT_FALSE(refusal.text.contains(QStringLiteral("draft"))) << refusal.text.toStdString();
        EXPECT_EQ(refusal.newPosts, 0);
        EXPECT_EQ(refusal.newAttachments, 0);
    }
}

TEST_P(WordPressOptions, AnImageRefusedOnItsOwnSendsNothing)
{
    folder.write(QStringLiteral("not-an-image.png"), QByteArray("GIF8 but not quite"));
    folder.write(QStringLiteral("huge.jpg"), QByteArray("\xFF\xD8\xFF") + QByteArray(kMaxFeaturedImageBytes + 1, 'x'));
    for (const QString &name : {QStringLiteral("not-an-image.png"), QStringLiteral("huge.jpg"), QStringLiteral("missing.gif")}) {
        SCOPED_TRACE(name.toStdString());
        PostRequest request = article(QStringLiteral("Never posted"));
        request.options.featuredImage = folder.file(name);
        const Refusal refusal = refusedPublish(request);
        EXPECT_TRUE(refusal.text.contains(QStringLiteral("「アイキャッチ画像」"))) << refusal.text.toStdString();
        EXPECT_EQ(refusal.newPosts, 0);
        EXPECT_EQ(refusal.newAttachments, 0);
        EXPECT_FALSE(folder.exists(QStringLiteral("xxx.txt"))); // no request was made
    }
}

TEST_P(WordPressOptions, ATagTheAccountMayNotCreateIsNamed)
{
    if (!rest())
        GTEST_SKIP() << "over XML-RPC a subscriber is refused at the draft already";
    const QString fresh = QStringLiteral("Forbidden tag ") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    PostRequest request = article(QStringLiteral("Never posted"), true);
    request.options.tags = {QStringLiteral("Existing tag"), fresh};
    const Refusal refusal = refusedPublish(request);
    EXPECT_TRUE(refusal.text.contains(QStringLiteral("\"%1\"").arg(fresh))) << refusal.text.toStdString();
    EXPECT_TRUE(refusal.text.contains(QStringLiteral("may not create tags"))) << refusal.text.toStdString();
    EXPECT_EQ(refusal.newPosts, 0);
    EXPECT_TRUE(queryTestDatabase(QStringLiteral("SELECT term_id FROM wp_terms WHERE name = '%1'").arg(fresh)).isEmpty());
}

// How WordPress reads the dates it is given, measured with requests of the test's own:
// XML-RPC's dateCreated without a zone is the blog's local time, with "Z" (or an offset)
// that moment; REST's date_gmt is UTC and its date the blog's local time.
TEST(WordPressDates, HowTheBlogReadsDateCreatedAndDateGmt)
{
    ASSERT_FALSE(testBlog().value("VELLUMAR_WP_URL").isEmpty());
    const QString admin = testBlog().value("VELLUMAR_WP_ADMIN_USER");
    const WordPressReadBack blog(testBlog().value("VELLUMAR_WP_URL"), admin, testBlog().value("VELLUMAR_WP_ADMIN_PASS"));
    using namespace xmlrpc;
    struct Case {
        const char *sent;
        const char *gmt;
    };
    const Case cases[] = {
        {"20300105T07:00:00", "2030-01-04 22:00:00"},      // the blog's zone (UTC+9)
        {"20300105T07:00:00Z", "2030-01-05 07:00:00"},     // UTC
        {"20300105T07:00:00+02:00", "2030-01-05 05:00:00"}, // the offset given
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        auto answer = blog.call(QStringLiteral("metaWeblog.newPost"),
                                {stringValue(QString()), stringValue(admin), stringValue(testBlog().value("VELLUMAR_WP_ADMIN_PASS")),
                                 structValue({member(QStringLiteral("title"), stringValue(QStringLiteral("date probe"))),
                                              member(QStringLiteral("description"), stringValue(QStringLiteral("x"))),
                                              member(QStringLiteral("dateCreated"),
                                                     QStringLiteral("<dateTime.iso8601>%1</dateTime.iso8601>").arg(QLatin1String(c.sent)))}),
                                 booleanValue(false)});
        const QString postId = QString::fromUtf8(answer->select_node("//param/value/string").node().child_value());
        ASSERT_FALSE(postId.isEmpty());
        EXPECT_EQ(postColumn(postId, QStringLiteral("post_date_gmt")), QLatin1String(c.gmt));
    }
}
