#include "compose/ComposeAndPublish.h"
#include "model/EditorFields.h"
#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"

#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::errorOf;

namespace {

// Records every call the composer makes, in the order made, and what it was given; the
// sources may be called at once, from threads of their own.
struct Recorder {
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    QStringList calls;
    void record(const QString &call)
    {
        const std::lock_guard lock(*mutex);
        calls << call;
    }
    std::optional<PostRequest> published;
    QString publishedBy;
    QStringList messages;
    bool feedResult = true;
    bool yahooOk = true, rakutenOk = true, amazonOk = true;

    ComposerServices services()
    {
        ComposerServices s;
        s.findYouTubeEmbed = [this](const QString &k) { record("youtube:" + k); return QStringLiteral("<YT>"); };
        s.fetchFeedDigest = [this](const QString &a) { record("feed:" + a); return feedResult; };
        s.searchYahooBlogs = [this](const QString &k, qint16 n) { record(QStringLiteral("yahoo:%1:%2").arg(k).arg(n)); return yahooOk; };
        s.fetchRakutenItems = [this](const QString &k, qint16 n) { record(QStringLiteral("rakuten:%1:%2").arg(k).arg(n)); return rakutenOk; };
        s.fetchAmazonItems = [this](const QString &k) { record("amazon:" + k); return amazonOk; };
        auto publisher = [this](const char *name) {
            return [this, name](PostRequest &r) { record(QString::fromLatin1(name)); published = r; publishedBy = QString::fromLatin1(name); };
        };
        s.publishWordPress = publisher("wordpress");
        s.publishWordPressRest = publisher("wordpress-rest");
        s.publishJugem = publisher("jugem");
        s.publishFc2 = publisher("fc2");
        s.publishDtiBlog = publisher("dti");
        s.publishSeesaa = publisher("seesaa");
        s.notify = [this](const QString &m) { messages << m; };
        return s;
    }
};

class Composer : public ::testing::Test {
protected:
    test::TempFolder folder;
    Settings settings = test::testSettings(folder.path());
    InMemoryEditorFields fields;
    Recorder recorder;

    void SetUp() override
    {
        settings.feedCheckUrl = QStringLiteral("http://127.0.0.1:9/?mode=rss");
        folder.write("yahooblog.txt", "  <Y1>  \r\n<Y2>\r\n");
        folder.write("rakuten.txt", "<R>\r\n");
        folder.write("amazon.txt", "<A>\r\n");
        fields.setText(Field::Url, QStringLiteral("http://example.test/xmlrpc.php"));
        fields.setText(Field::Id, QStringLiteral("writer"));
        fields.setText(Field::Note, QStringLiteral("a\r\nb"));
    }
    void run() { ComposeAndPublish(fields, Environment(settings), recorder.services()); }
};

TEST_F(Composer, BodyFollowsFeedCheckAndBoxes)
{
    struct Case { bool feed, rakuten, amazon; const char *body; };
    const Case cases[] = {
        {false, true, true, "<![CDATA[a<br>b]]>"},
        {false, false, false, "<![CDATA[a<br>b]]>"},
        {true, false, false, "<![CDATA[a<br>b<Y1><Y2>]]>"}, // neither box: wrapped like every other case
        {true, true, false, "<![CDATA[a<br>b<Y1><Y2><R>]]>"},
        {true, false, true, "<![CDATA[a<br>b<Y1><Y2><A>]]>"},
        {true, true, true, "<![CDATA[a<br>b<Y1><Y2><R><A>]]>"},
    };
    for (const Case &c : cases) {
        recorder = Recorder();
        recorder.feedResult = c.feed;
        fields.setTicked(CheckBox::Check3, c.rakuten);
        fields.setTicked(CheckBox::Check1, c.amazon);
        run();
        ASSERT_TRUE(recorder.published);
        EXPECT_EQ(recorder.published->body.toStdString(), c.body) << c.feed << c.rakuten << c.amazon;
        EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("投稿が完了しました！")});
    }
}

TEST_F(Composer, OnlyCrLfPairsBecomeLineBreaks)
{
    recorder.feedResult = false;
    fields.setText(Field::Note, QStringLiteral("x\ry\nz\r\nw"));
    run();
    EXPECT_EQ(recorder.published->body, QStringLiteral("<![CDATA[x\ry\nz<br>w]]>"));
}

TEST_F(Composer, CallsEverySourceWithEncodedKeywordsAndCountThenThePublisher)
{
    fields.setText(Field::Text2, QStringLiteral("猫 動画"));
    fields.setText(Field::Text8, QStringLiteral("あ b"));
    fields.setText(Field::Text9, QStringLiteral("3.5"));
    fields.setText(Field::Id, "u");
    fields.setText(Field::Pass, "p");
    fields.setText(Field::Bname, "blog");
    fields.setText(Field::Combo1, "News");
    fields.setText(Field::Title, "T");
    run();
    QStringList expected = {
        QStringLiteral("youtube:猫 動画"),
        QStringLiteral("feed:http://127.0.0.1:9/?mode=rss"),
        QStringLiteral("yahoo:%A4%A2+b:4"),
        QStringLiteral("rakuten:%E3%81%82+b:4"),
        QStringLiteral("amazon:%E3%81%82+b"),
    };
    // The sources in any order (they are fetched at once), the feed check before the
    // Rakuten search (both write the same file), and the publisher once all have returned.
    QStringList calls = recorder.calls;
    ASSERT_EQ(calls.size(), expected.size() + 1);
    EXPECT_EQ(calls.takeLast(), QStringLiteral("wordpress"));
    EXPECT_LT(calls.indexOf(expected[1]), calls.indexOf(expected[3]));
    calls.sort();
    expected.sort();
    EXPECT_EQ(calls, expected);
    const PostRequest &r = *recorder.published;
    EXPECT_EQ(r.userId, "u");
    EXPECT_EQ(r.password, "p");
    EXPECT_EQ(r.blogName, "blog");
    EXPECT_EQ(r.endpointUrl, "http://example.test/xmlrpc.php");
    EXPECT_EQ(r.category, "News");
    EXPECT_EQ(r.title, "T");
    EXPECT_EQ(r.body, QStringLiteral("<![CDATA[a<br>b<YT><Y1><Y2>]]>"));
}

TEST_F(Composer, EmptyYouTubeKeywordMakesNoLookup)
{
    run();
    EXPECT_FALSE(recorder.calls.join(' ').contains("youtube"));
    EXPECT_FALSE(recorder.published->body.contains("<YT>"));
}

TEST_F(Composer, UnconfiguredFeedCheckCountsAsPassed)
{
    settings.feedCheckUrl.clear();
    run();
    EXPECT_FALSE(recorder.calls.join(' ').contains("feed:"));
    EXPECT_EQ(recorder.published->body, QStringLiteral("<![CDATA[a<br>b<Y1><Y2>]]>"));
}

TEST_F(Composer, BlockNotFetchedInThisRunIsLeftOut)
{
    fields.setTicked(CheckBox::Check3, true);
    fields.setTicked(CheckBox::Check1, true);
    recorder.yahooOk = false;   // a stale yahooblog.txt of an earlier run stays on disk
    recorder.amazonOk = false;
    run();
    EXPECT_EQ(recorder.published->body, QStringLiteral("<![CDATA[a<br>b<R>]]>"));
    EXPECT_TRUE(folder.exists("yahooblog.txt"));
}

TEST_F(Composer, MissingBlockFileIsEmpty)
{
    QFile::remove(folder.file("rakuten.txt"));
    fields.setTicked(CheckBox::Check3, true);
    run();
    EXPECT_EQ(recorder.published->body, QStringLiteral("<![CDATA[a<br>b<Y1><Y2>]]>"));
}

TEST_F(Composer, CountOutOfRangeStopsBeforeAnything)
{
    fields.setText(Field::Text9, QStringLiteral("40000"));
    const InputError e = errorOf<InputError>([&] { run(); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("取込数")));
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// A sealed password in the box (a saved one that was never opened) is never sent.
TEST_F(Composer, ASealedPasswordStopsBeforeAnything)
{
    fields.setText(Field::Pass, PasswordProtection::prefix() + QStringLiteral("c2VhbGVkIHZhbHVlIGZvciB0ZXN0cw=="));
    const InputError e = errorOf<InputError>([&] { run(); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("PassWord"))) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains(PasswordProtection::prefix())) << e.message().toStdString();
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_FALSE(recorder.published);
}

TEST_F(Composer, EmptyUrlOrIdBoxStopsBeforeAnything)
{
    const struct {
        const char *name;
        QString url, id;
        const char *box; // the caption the message names
    } cases[] = {
        {"empty url", QString(), QStringLiteral("writer"), "「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」"},
        {"url of blanks", QStringLiteral(" \t\u3000 "), QStringLiteral("writer"), "「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」"},
        {"empty id", QStringLiteral("http://example.test/xmlrpc.php"), QString(), "「ID」"},
        {"both empty", QString(), QString(), "「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recorder = Recorder();
        fields.setText(Field::Url, c.url);
        fields.setText(Field::Id, c.id);
        fields.setText(Field::Text2, QStringLiteral("猫")); // a YouTube lookup would come first
        const InputError e = errorOf<InputError>([&] { run(); });
        // Untranslated here: the English source text names the box in quotes.
        const QString box = QString::fromUtf8(c.box).mid(1).chopped(1);
        EXPECT_TRUE(e.message().contains(QLatin1Char('"') + box + QLatin1Char('"'))) << e.message().toStdString();
        EXPECT_TRUE(recorder.calls.isEmpty()) << recorder.calls.join(' ').toStdString();
        EXPECT_TRUE(recorder.messages.isEmpty());
    }
}

TEST_F(Composer, UrlIsTrimmedBeforeUse)
{
    const struct {
        QString typed, used, publisher;
    } cases[] = {
        {QStringLiteral("  http://example.test/xmlrpc.php \t"), QStringLiteral("http://example.test/xmlrpc.php"),
         QStringLiteral("wordpress")},
        {QStringLiteral("\u3000http://jugem.test/login\u3000"), QStringLiteral("http://jugem.test/login"),
         QStringLiteral("jugem")},
    };
    for (const auto &c : cases) {
        recorder = Recorder();
        fields.setText(Field::Url, c.typed);
        run();
        ASSERT_TRUE(recorder.published.has_value());
        EXPECT_EQ(recorder.published->endpointUrl, c.used);
        EXPECT_EQ(recorder.publishedBy, c.publisher);
    }
}

TEST_F(Composer, PublisherFailureShowsNoCompletion)
{
    ComposerServices s = recorder.services();
    s.publishWordPress = [](PostRequest &) { throw PublishError(QStringLiteral("refused")); };
    EXPECT_THROW(ComposeAndPublish(fields, Environment(settings), s), PublishError);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(Composer, MissingPublisherRaisesClearError)
{
    ComposerServices s = recorder.services();
    s.publishJugem = nullptr;
    fields.setText(Field::Url, QStringLiteral("http://jugem.test/login"));
    const UnavailableError e = errorOf<UnavailableError>([&] { ComposeAndPublish(fields, Environment(settings), s); });
    EXPECT_TRUE(e.message().contains("JUGEM"));
}

TEST_F(Composer, RestAddressGoesToTheRestPublisher)
{
    fields.setText(Field::Url, QStringLiteral("https://example.test/wp-json/"));
    fields.setText(Field::Note, QStringLiteral("note"));
    run();
    EXPECT_EQ(recorder.publishedBy, QStringLiteral("wordpress-rest"));
    ASSERT_TRUE(recorder.published);
    EXPECT_EQ(recorder.published->endpointUrl, QStringLiteral("https://example.test/wp-json/"));
    EXPECT_TRUE(recorder.published->body.startsWith(QStringLiteral("<![CDATA[note")));
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("投稿が完了しました！")});
}

TEST(BlockFile, LinesTrimmedOfBlanksAndJoined)
{
    test::TempFolder folder;
    Environment env(test::testSettings(folder.path()));
    folder.write("Block.txt", "  a  \r\n  b  \r\n");
    EXPECT_EQ(readBlockFile("\\block.txt", env), "ab");
    folder.write("tabs.txt", "\ta\t\r\n");
    EXPECT_EQ(readBlockFile("\\tabs.txt", env), "\ta\t"); // only U+0020 is trimmed
}

} // namespace
