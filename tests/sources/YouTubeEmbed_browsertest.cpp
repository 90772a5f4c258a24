// FindYouTubeEmbed against a YouTube-like site in real headless Chromium.
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/YouTubeSite.h"
#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "sources/YouTubeEmbed.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QString kNotFound = QStringLiteral("該当画像はありませんでした。");

class YouTubeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        site = new YouTubeSite;
    }
    static void TearDownTestSuite() { delete site; }
    void SetUp() override
    {
        site->clearRequests();
        settings.youtubeHome = site->homeUrl();
    }

    static inline YouTubeSite *site = nullptr;
    TempFolder folder;
    Settings settings = testSettings(folder.path());
};

TEST_F(YouTubeTest, FindsTheEmbedCodeOfTheFirstVideoLink)
{
    site->setResults("<a href=\"/channel/abc\">channel</a><a href=\"/WATCH?v=capitals\">caps</a>"
                     "<p><a class=\"v\" href=\"/watch?v=first&amp;list=x\">first</a></p>"
                     "<a href=\"/watch?v=second\">second</a>");
    const QString keyword = QStringLiteral("猫 動画 & cats");
    const QString code = FindYouTubeEmbed(keyword, settings);
    EXPECT_EQ(code, QString::fromStdString(YouTubeSite::embedCodeFor("first")));
    const auto searches = site->requestsFor("/results");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].field("search_query"), keyword.toStdString());
    EXPECT_EQ(site->count("/"), 1);
    EXPECT_EQ(site->count("/WATCH"), 0);
}

TEST_F(YouTubeTest, NoVideoLinkOpensTheHomePageAgainAndFindsNothing)
{
    struct Case {
        const char *name;
        const char *results;
    };
    const Case cases[] = {
        {"no links at all", "<p>no results</p>"},
        {"the marker only in capitals", "<a href=\"/WATCH?v=x\">x</a><a href=\"/playlist?list=1\">p</a>"},
    };
    for (const Case &c : cases) {
        site->clearRequests();
        site->setResults(c.results);
        EXPECT_EQ(FindYouTubeEmbed(QStringLiteral("nothing"), settings), kNotFound) << c.name;
        EXPECT_EQ(site->count("/"), 2) << c.name;
    }
}

TEST_F(YouTubeTest, FailuresGiveTheNotFoundTextAfterThePause)
{
    settings.endPauseMs = 300;
    settings.youtubeHome = QStringLiteral("http://127.0.0.1:9/"); // nothing listens
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(FindYouTubeEmbed(QStringLiteral("x"), settings), kNotFound);
    EXPECT_GE(timer.elapsed(), 300);

    settings.chromiumPath = folder.file(QStringLiteral("no-chromium"));
    timer.restart();
    EXPECT_EQ(FindYouTubeEmbed(QStringLiteral("x"), settings), kNotFound);
    EXPECT_GE(timer.elapsed(), 300);
}

// Quit is step 9: when it fails, the lookup has failed, even with the embed code read.
TEST_F(YouTubeTest, AQuitThatFailsAfterTheEmbedWasFoundGivesTheNotFoundText)
{
    site->setResults("<a href=\"/watch?v=first\">first</a>");
    bool quitTried = false;
    const QString code = FindYouTubeEmbed(QStringLiteral("cats"), Environment(settings), [&](Browser &browser) {
        quitTried = true;
        browser.quit();
        throw BrowserError(QStringLiteral("The browser could not be closed."));
    });
    EXPECT_TRUE(quitTried);
    EXPECT_EQ(site->count("/watch"), 1) << "the video page was not reached";
    EXPECT_EQ(code, kNotFound);
    // The same lookup with a quit that works finds the code.
    EXPECT_EQ(FindYouTubeEmbed(QStringLiteral("cats"), settings),
              QString::fromStdString(YouTubeSite::embedCodeFor("first")));
}

} // namespace
