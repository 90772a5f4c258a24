// The YouTube block without a browser: which text is a video address, oEmbed for an
// address, the Data API search for a keyword against a stand-in that checks the key and
// the request and runs out of quota on demand; every failure gives the not-found text
// and a note (never the key), and no pause is taken.
#include "sources/YouTubeDataSearch.h"

#include "fakes/CurrentSourceServices.h"
#include "fakes/QtPrinters.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "sources/ServiceCall.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QString kNotFound = QStringLiteral("該当画像はありませんでした。");

TEST(YouTubeAddress, WhichTextsAreVideoAddresses)
{
    struct Case { const char *text; bool address; };
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", true},
        {"http://youtube.com/watch?feature=share&v=dQw4w9WgXcQ", true},
        {"www.youtube.com/watch?v=dQw4w9WgXcQ", true},
        {"https://m.youtube.com/watch?v=abc_DEF-1", true},
        {"https://youtu.be/dQw4w9WgXcQ", true},
        {"https://www.youtube.com/shorts/abcDEF12345", true},
        {"  https://youtu.be/dQw4w9WgXcQ  ", true},
        {"https://www.youtube.com/results?search_query=tea", false},
        {"https://www.youtube.com/watch?list=PL1", false},
        {"https://example.com/watch?v=dQw4w9WgXcQ", false},
        {"お茶 youtube.com/watch?v=x", false},
        {"green tea", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isYouTubeVideoAddress(QString::fromUtf8(c.text)), c.address) << c.text;
}

TEST(YouTubeWay, SettingsChooseTheWay)
{
    struct Case { const char *source; const char *key; bool dataApi; };
    const Case cases[] = {{"", "", false}, {"", "k", true}, {"page", "k", false}, {"data-api", "", true}, {"DATA-API", "k", true}};
    for (const Case &c : cases) {
        Settings s;
        s.youtubeSource = QString::fromLatin1(c.source);
        s.youtubeApiKey = QString::fromLatin1(c.key);
        EXPECT_EQ(usesYouTubeDataApi(s), c.dataApi) << c.source << "/" << c.key;
        // A video address never needs the browser.
        EXPECT_TRUE(findsYouTubeWithoutBrowser(QStringLiteral("https://youtu.be/abc"), s));
        EXPECT_EQ(findsYouTubeWithoutBrowser(QStringLiteral("tea"), s), c.dataApi);
    }
}

class YouTubeWithoutBrowser : public ::testing::Test {
protected:
    TempFolder folder;
    FakeYouTube youtube;
    Settings settings = testSettings(folder.path());

    void SetUp() override
    {
        youtube.pointAt(settings);
        settings.endPauseMs = 10000; // the browser lookup's pause, which these paths never take
        youtube.videos = {{"dQw4w9WgXcQ", "Tea & \"Cakes\" <live>"}};
    }
    YouTubeEmbed find(const QString &keyword) { return FindYouTubeEmbedWithoutBrowser(keyword, Environment(settings)); }
};

TEST_F(YouTubeWithoutBrowser, AnAddressGivesOEmbedsHtml)
{
    const YouTubeEmbed found = find(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    EXPECT_EQ(found.code, QString::fromStdString(FakeYouTube::oembedHtml("dQw4w9WgXcQ", "Tea & \"Cakes\" <live>")));
    EXPECT_TRUE(found.note.isEmpty());
    const RecordedRequest r = youtube.requests().at(0);
    EXPECT_EQ(r.path, "/oembed");
    EXPECT_EQ(r.field("url"), "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    EXPECT_EQ(r.field("format"), "json");
    EXPECT_FALSE(r.has("key"));
}

TEST_F(YouTubeWithoutBrowser, AKeywordGivesTheDataApisFirstVideoInOEmbedsShape)
{
    const YouTubeEmbed found = find(QStringLiteral("お茶 入れ方"));
    // The same embed code as oEmbed gives for that video.
    EXPECT_EQ(found.code, QString::fromStdString(FakeYouTube::oembedHtml("dQw4w9WgXcQ", "Tea & \"Cakes\" <live>")));
    const RecordedRequest r = youtube.requests().at(0);
    EXPECT_EQ(r.path, "/youtube/v3/search");
    for (const auto &[name, value] : {std::pair<const char *, const char *>{"part", "snippet"}, {"type", "video"},
                                      {"videoEmbeddable", "true"}, {"maxResults", "1"}, {"regionCode", "JP"},
                                      {"relevanceLanguage", "ja"}, {"q", "お茶 入れ方"}, {"key", "AIza-secret-KEY_1"}})
        EXPECT_EQ(r.field(name), value) << name;
}

TEST_F(YouTubeWithoutBrowser, DataApiTitlesComeEscapedAndAreEscapedOnce)
{
    youtube.videos = {{"abc", "Tea &amp; &quot;Cakes&quot; &#39;live&#39;"}};
    EXPECT_EQ(find(QStringLiteral("tea")).code, youTubeEmbedCode(QStringLiteral("abc"), QStringLiteral("Tea & \"Cakes\" 'live'")));
    EXPECT_TRUE(find(QStringLiteral("tea")).code.contains(QStringLiteral("title=\"Tea &amp; &quot;Cakes&quot; 'live'\"")));
}

TEST_F(YouTubeWithoutBrowser, EveryFailureGivesTheNotFoundTextAndANote)
{
    struct Row {
        const char *situation;
        std::function<void()> arrange;
        QString keyword;
        QStringList noteHolds;
    };
    DeadAddress dead;
    const Row rows[] = {
        {"quota used up", [&] { youtube.quotaExceeded = true; }, QStringLiteral("tea"), {"100 searches a day"}},
        {"key refused", [&] { settings.youtubeApiKey = QStringLiteral("AIza-wrong-key"); }, QStringLiteral("tea"),
         {"ids/youtube_api_key", "API key not valid"}},
        {"no key", [&] { settings.youtubeApiKey.clear(); settings.youtubeSource = QStringLiteral("data-api"); },
         QStringLiteral("tea"), {"ids/youtube_api_key"}},
        {"no video", [&] { youtube.videos.clear(); }, QStringLiteral("tea"), {"no video"}},
        {"unknown video address", [] {}, QStringLiteral("https://youtu.be/unknownID"), {"cannot be embedded"}},
        {"service unreachable", [&] { settings.youtubeDataApi = dead.url(QStringLiteral("/youtube/v3/search")); },
         QStringLiteral("tea"), {"lookup failed"}},
    };
    const Settings standard = settings;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        settings = standard;
        youtube.quotaExceeded = false;
        youtube.videos = {{"dQw4w9WgXcQ", "Tea"}};
        row.arrange();
        QElapsedTimer clock;
        clock.start();
        const YouTubeEmbed found = find(row.keyword);
        EXPECT_LT(clock.elapsed(), 5000); // no 10 s pause
        EXPECT_EQ(found.code, kNotFound);
        for (const QString &part : row.noteHolds)
            EXPECT_TRUE(found.note.contains(part)) << found.note.toStdString();
        EXPECT_FALSE(found.note.contains(QStringLiteral("AIza"))) << found.note.toStdString();
    }
}

} // namespace
