// The post options in the XML-RPC requests (against a local endpoint that records them)
// and the checks made before anything is sent: the featured image's type and size, a
// scheduled time that must lie ahead.
#include "publishers/WordPressOptions.h"
#include "publishers/WordPressRest.h"
#include "publishers/rpcMT.h"

#include "fakes/ErrorOf.h"
#include "fakes/FakeWordPressRest.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/RecordingProgress.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray("rest of a picture");

struct Blog {
    TempFolder folder;
    FakeXmlRpcServer server{QStringLiteral("alice"), QStringLiteral("s3cret")};
    Environment env{testSettings(folder.path())};

    Blog()
    {
        server.answerAsWordPress(12);
        server.setReply(QStringLiteral("wp.uploadFile"),
                        {200, FakeXmlRpcServer::valueResponse(
                                  QStringLiteral("<struct><member><name>attachment_id</name><value><string>77</string></value></member>"
                                                 "<member><name>id</name><value><string>77</string></value></member></struct>"))});
    }

    PostRequest article(const PostOptions &options) const
    {
        PostRequest request{QStringLiteral("alice"), QStringLiteral("s3cret"), QString(), server.url(), QStringLiteral("News"),
                            QStringLiteral("Hello"), QStringLiteral("<![CDATA[body]]>")};
        request.options = options;
        return request;
    }

    QStringList methods() const
    {
        QStringList names;
        for (const RecordedXmlRpcCall &call : server.calls())
            names << call.method;
        return names;
    }
};

QString newPostRequest(const QString &extraMembers)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?><methodCall><methodName>metaWeblog.newPost</methodName><params>"
               "<param><value><string></string></value></param><param><value><string>alice</string></value></param>"
               "<param><value><string>s3cret</string></value></param><param><value><struct>"
               "<member><name>title</name><value><string>Hello</string></value></member>"
               "<member><name>description</name><value><string><![CDATA[body]]></string></value></member>")
        + extraMembers + QStringLiteral("</struct></value></param><param><value><boolean>0</boolean></value></param></params></methodCall>");
}

QDateTime scheduledMoment()
{
    // 2030-01-05 07:00 in Tokyo: 2030-01-04 22:00 UTC.
    return QDateTime(QDate(2030, 1, 5), QTime(7, 0), QTimeZone("Asia/Tokyo"));
}

} // namespace

TEST(PostOptionsOverXmlRpc, EachOptionGoesIntoTheDraftAsWordPressReadsIt)
{
    PostOptions tags;
    tags.tags = {QStringLiteral("猫"), QStringLiteral("Fish & chips")};
    PostOptions scheduled;
    scheduled.status = PostStatus::Scheduled;
    scheduled.scheduledAt = scheduledMoment();
    PostOptions draft;
    draft.status = PostStatus::Draft;
    const struct {
        const char *what;
        PostOptions options;
        QString members;
        QStringList methods;
    } cases[] = {
        {"tags", tags, QStringLiteral("<member><name>mt_keywords</name><value><string>猫,Fish &amp; chips</string></value></member>"),
         {"metaWeblog.newPost", "mt.getCategoryList", "mt.setPostCategories", "mt.publishPost"}},
        {"scheduled", scheduled,
         QStringLiteral("<member><name>dateCreated</name><value><dateTime.iso8601>20300104T22:00:00Z</dateTime.iso8601></value></member>"),
         {"metaWeblog.newPost", "mt.getCategoryList", "mt.setPostCategories", "mt.publishPost"}},
        // A draft is made and filed, and not published.
        {"draft", draft, QString(), {"metaWeblog.newPost", "mt.getCategoryList", "mt.setPostCategories"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Blog blog;
        const QString notice = PublishWordPress(blog.article(c.options), blog.env);
        EXPECT_EQ(blog.methods(), c.methods);
        ASSERT_FALSE(blog.server.calls().isEmpty());
        EXPECT_EQ(QString::fromUtf8(blog.server.calls().first().body), newPostRequest(c.members));
        EXPECT_EQ(notice.contains(QStringLiteral("12")), c.options.status != PostStatus::Publish) << notice.toStdString();
    }
}

TEST(PostOptionsOverXmlRpc, TheImageIsUploadedFirstAndItsBytesStayOutOfTheDump)
{
    Blog blog;
    blog.folder.write(QStringLiteral("picture.png"), kPng);
    PostOptions options;
    options.featuredImage = blog.folder.file(QStringLiteral("picture.png"));
    RecordingProgress progress;
    blog.env.progress = &progress;
    PublishWordPress(blog.article(options), blog.env);

    EXPECT_EQ(blog.methods(), (QStringList{"wp.uploadFile", "metaWeblog.newPost", "mt.getCategoryList",
                                           "mt.setPostCategories", "mt.publishPost"}));
    const QList<RecordedXmlRpcCall> calls = blog.server.calls();
    ASSERT_EQ(calls.size(), 5);
    EXPECT_EQ(QString::fromUtf8(calls[0].body),
              QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>wp.uploadFile</methodName><params>"
                             "<param><value><string></string></value></param><param><value><string>alice</string></value></param>"
                             "<param><value><string>s3cret</string></value></param><param><value><struct>"
                             "<member><name>name</name><value><string>picture.png</string></value></member>"
                             "<member><name>type</name><value><string>image/png</string></value></member>"
                             "<member><name>bits</name><value><base64>")
                  + QString::fromLatin1(kPng.toBase64())
                  + QStringLiteral("</base64></value></member></struct></value></param></params></methodCall>"));
    EXPECT_EQ(QString::fromUtf8(calls[1].body),
              newPostRequest(QStringLiteral("<member><name>wp_post_thumbnail</name><value><string>77</string></value></member>")));
    EXPECT_EQ(progress.steps.first(), QStringLiteral("WordPress: uploading the featured image (1/5)"));
    EXPECT_EQ(progress.steps.last(), QStringLiteral("WordPress: publishing the post (5/5)"));

    const QByteArray dump = blog.folder.read(QStringLiteral("xxx.txt"));
    EXPECT_FALSE(dump.contains(kPng.toBase64()));
    EXPECT_FALSE(dump.contains("s3cret"));
    EXPECT_TRUE(dump.contains("(25 bytes of image data left out)")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("<string>********</string>"));
}

TEST(PostOptionsOverXmlRpc, AFailureAroundTheUploadSaysWhatIsOnTheBlog)
{
    const struct {
        const char *what;
        QString failing;      // the method that gets a fault
        int code;
        QString message;
        QString stoppedAt;    // the message's first words
        QString says;         // what it also says
        QStringList methods;  // the calls made
    } cases[] = {
        // A failed upload stops before the post is made.
        {"upload refused", "wp.uploadFile", 401, "Sorry, you are not allowed to upload files.",
         "It stopped at step 1 of 5 (uploading the featured image).", "may not upload files", {"wp.uploadFile"}},
        {"draft refused", "metaWeblog.newPost", 500, "Sorry, your entry could not be posted.", "It stopped at step 2 of 5",
         "attachment id 77", {"wp.uploadFile", "metaWeblog.newPost"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Blog blog;
        blog.server.setReply(c.failing, {200, FakeXmlRpcServer::faultResponse(c.code, c.message)});
        blog.folder.write(QStringLiteral("picture.png"), kPng);
        PostOptions options;
        options.featuredImage = blog.folder.file(QStringLiteral("picture.png"));
        const PublishError e = errorOf<PublishError>([&] { PublishWordPress(blog.article(options), blog.env); });
        EXPECT_TRUE(e.message().startsWith(c.stoppedAt)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("draft (post id"))) << e.message().toStdString();
        EXPECT_EQ(blog.methods(), c.methods);
    }
}

TEST(PostOptionsChecks, AnImageIsTakenByItsFirstBytesAndItsSize)
{
    TempFolder folder;
    const struct {
        const char *name;
        QByteArray bytes;
        QString type; // empty: refused
        QString why;
    } cases[] = {
        {"a.jpg", QByteArray("\xFF\xD8\xFF\xE0rest"), QStringLiteral("image/jpeg"), {}},
        {"a.png", kPng, QStringLiteral("image/png"), {}},
        {"a.gif", QByteArray("GIF89a...."), QStringLiteral("image/gif"), {}},
        {"old.gif", QByteArray("GIF87a...."), QStringLiteral("image/gif"), {}},
        {"a.webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), QStringLiteral("image/webp"), {}},
        {"riff.webp", QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), QString(), QStringLiteral("not a JPEG, PNG, GIF or WebP")},
        {"text.png", QByteArray("hello"), QString(), QStringLiteral("not a JPEG, PNG, GIF or WebP")},
        {"empty.png", QByteArray(), QString(), QStringLiteral("empty")},
        {"big.jpg", QByteArray("\xFF\xD8\xFF") + QByteArray(kMaxFeaturedImageBytes, 'x'), QString(), QStringLiteral("more than the 10 MB")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(QString::fromLatin1(c.name), c.bytes);
        try {
            const FeaturedImage image = ReadFeaturedImage(folder.file(QString::fromLatin1(c.name)));
            EXPECT_EQ(image.mimeType, c.type);
            EXPECT_EQ(image.fileName, QString::fromLatin1(c.name));
            EXPECT_EQ(image.bytes, c.bytes);
        } catch (const InputError &e) {
            EXPECT_TRUE(c.type.isEmpty()) << e.text().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("「アイキャッチ画像」"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.why)) << e.message().toStdString();
        }
    }
    EXPECT_THROW(ReadFeaturedImage(folder.file(QStringLiteral("missing.png"))), InputError);
}

TEST(PostOptionsChecks, AScheduledTimeMustLieAMinuteAhead)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct {
        const char *what;
        QDateTime at;
        bool accepted;
    } cases[] = {
        {"yesterday", now.addDays(-1), false},
        {"now", now, false},
        {"in 30 seconds", now.addSecs(30), false},
        {"in 2 minutes", now.addSecs(120), true},
        {"next year, in local time", now.addDays(365).toLocalTime(), true},
        {"no time", QDateTime(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PostOptions options;
        options.status = PostStatus::Scheduled;
        options.scheduledAt = c.at;
        if (c.accepted) {
            EXPECT_NO_THROW(RequireScheduleAhead(options));
        } else {
            const InputError e = errorOf<InputError>([&] { RequireScheduleAhead(options); });
            EXPECT_TRUE(e.message().contains(QStringLiteral("「予約日時」"))) << e.message().toStdString();
        }
    }
}

TEST(PostOptionsChecks, NothingIsSentForAnOptionThatCannotBeUsed)
{
    Blog blog;
    PostOptions past;
    past.status = PostStatus::Scheduled;
    past.scheduledAt = QDateTime::currentDateTime().addSecs(-3600);
    PostOptions badImage;
    badImage.featuredImage = blog.folder.file(QStringLiteral("missing.png"));
    for (const PostOptions &options : {past, badImage}) {
        EXPECT_THROW(PublishWordPress(blog.article(options), blog.env), InputError);
        EXPECT_TRUE(blog.server.calls().isEmpty());
        EXPECT_FALSE(blog.folder.exists(QStringLiteral("xxx.txt")));
    }
}

TEST(PostOptionsChecks, TagListsAreSplitAtCommas)
{
    EXPECT_EQ(splitTagList(QStringLiteral(" a, b ,,c、 d，a ")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitTagList(QString()), QStringList());
}

TEST(PostOptionsOverRest, TagsAreFoundByTheirWholeNameOnEveryPageAndMadeWhenMissing)
{
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    FakeWordPressRest blog(QStringLiteral("alice"), QStringLiteral("abcd efgh ijkl mnop"));
    // 120 tags that the search for "Travel" also finds, before the one named so: it is on
    // the second page of 100.
    for (int i = 1; i <= 120; ++i)
        blog.addTag(QStringLiteral("Travel %1").arg(i));
    const int travel = blog.addTag(QStringLiteral("Travel"));
    const int fish = blog.addTag(QStringLiteral("Fish &amp; chips"));
    PostRequest request{QStringLiteral("alice"), QStringLiteral("abcd efgh ijkl mnop"), QString(), blog.url(), QString(),
                        QStringLiteral("Hello"), QStringLiteral("<![CDATA[body]]>")};
    request.options.tags = {QStringLiteral("Travel"), QStringLiteral("Fish & chips"), QStringLiteral("温泉")};
    PublishWordPressRest(request, env);

    ASSERT_EQ(blog.posts().size(), 1);
    const QJsonArray tags = blog.posts().first().value(QStringLiteral("tags")).toArray();
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].toInt(), travel);
    EXPECT_EQ(tags[1].toInt(), fish);
    EXPECT_EQ(blog.tagNames().last(), QStringLiteral("温泉")); // made, once
    EXPECT_EQ(blog.tagNames().count(QStringLiteral("温泉")), 1);
    EXPECT_EQ(tags[2].toInt(), 1000 + blog.tagNames().size() - 1);

    // An account that may not create terms is told which tag is missing; nothing is posted.
    blog.setCanCreateTerms(false);
    request.options.tags = {QStringLiteral("Travel"), QStringLiteral("新しいタグ")};
    const PublishError e = errorOf<PublishError>([&] { PublishWordPressRest(request, env); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("\"新しいタグ\""))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("rest_cannot_create"))) << e.message().toStdString();
    EXPECT_EQ(blog.posts().size(), 1);
}
