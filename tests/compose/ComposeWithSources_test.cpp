// One publishing run with the program's real content sources against fake services.
#include "compose/ComposeAndPublish.h"
#include "model/EditorFields.h"
#include "app/ServiceWiring.h"
#include "fakes/QtPrinters.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/RecordingProgress.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "sources/AmzonSM.h"
#include "sources/YahooSM.h"
#include "sources/rakutenSM.h"
#include "sources/rssM.h"


#include <gtest/gtest.h>
#include <algorithm>
#include <optional>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class ComposeWithSources : public ::testing::Test {
protected:
    TempFolder folder;
    FakeContentServices server;
    Settings settings = testSettings(folder.path());
    InMemoryEditorFields fields;
    std::optional<PostRequest> published;
    QStringList messages;

    void SetUp() override
    {
        server.pointAt(settings);
        fields.setText(Field::Url, QStringLiteral("http://127.0.0.1:9/xmlrpc.php"));
        fields.setText(Field::Id, QStringLiteral("writer"));
        fields.setText(Field::Title, QStringLiteral("Title"));
        fields.setText(Field::Note, QStringLiteral("line one\r\nline two"));
        fields.setText(Field::Text8, QStringLiteral("お茶"));
        fields.setText(Field::Text9, QStringLiteral("2"));
        fields.setTicked(CheckBox::Check1, true);
        fields.setTicked(CheckBox::Check3, true);
    }

    void run(Progress *progress = nullptr)
    {
        Environment env(settings);
        env.progress = progress;
        ComposerServices services = makeComposerServices(env, fields, [this](const QString &m) { messages << m; });
        services.publishWordPress = [this](PostRequest &r) { published = r; };
        ComposeAndPublish(fields, env, services);
    }
};

const char *kYahoo = "<p>First <b>excerpt</b><br><font size=-1><a href=\"http://one.test/1\">Entry one</a></font></p>"
                     "<p>Second excerpt<br><font size=-1><a href=\"http://two.test/2\">Entry two</a></font></p>";
const char *kRakuten =
    "<p><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">"
    "<a href=\"http://rakuten.test/a/1\"><img src=\"http://img.test/tea.jpg\"></a><td><td valign=\"top\">"
    "<p><font size=-1><a href=\"http://rakuten.test/a/1\">Tea</a></font></p><p>価格：1200円</p>"
    "<p>ショップ：<font size=-1><a href=\"http://shop.test/tea\">Tea Shop</a></font></br></p></td></tr></table></p>"
    "<p><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">"
    "<a href=\"http://rakuten.test/a/2\"><img src=\"http://img.test/cup.jpg\"></a><td><td valign=\"top\">"
    "<p><font size=-1><a href=\"http://rakuten.test/a/2\">Cup</a></font></p><p>価格：</p>"
    "<p>ショップ：<font size=-1><a href=\"\">Cup Shop</a></font></br></p></td></tr></table></p>";
const char *kAmazon =
    "<p><a href=\"http://amazon.test/dp/1\"><img src=\"http://img.test/1.jpg\"></a><br>"
    "<font size=-1><a href=\"http://amazon.test/dp/1\">Album</a></font></p>Singer</p>"
    "<p><a href=\"http://amazon.test/dp/2\"><img src=\"http://img.test/2.jpg\"></a><br>"
    "<font size=-1><a href=\"http://amazon.test/dp/2\">Novel</a></font></p>Writer</p>"
    "<p><a href=\"http://amazon.test/dp/3\"><img src=\"http://img.test/3.jpg\"></a><br>"
    "<font size=-1><a href=\"http://amazon.test/dp/3\">Thing</a></font></p></p>"
    "<p><a href=\"http://amazon.test/dp/4\"><img src=\"\"></a><br>"
    "<font size=-1><a href=\"http://amazon.test/dp/4\">Bare</a></font></p>Band</p>";

TEST_F(ComposeWithSources, ReportsEachSourceItFetches)
{
    const struct {
        bool rakuten, amazon;
        QStringList steps;
    } cases[] = {
        {true, true, {"Checking the feed", "Yahoo! blog search", "Searching Rakuten (Web Service 1.11)", "Searching Amazon (E-Commerce Service)"}},
        // A product search whose box is clear fetches nothing and so reports nothing.
        {false, false, {"Checking the feed", "Yahoo! blog search"}},
        {false, true, {"Checking the feed", "Yahoo! blog search", "Searching Amazon (E-Commerce Service)"}},
    };
    for (const auto &c : cases) {
        fields.setTicked(CheckBox::Check3, c.rakuten);
        fields.setTicked(CheckBox::Check1, c.amazon);
        RecordingProgress progress;
        run(&progress);
        // In any order: the sources are fetched at once.
        QStringList steps = progress.steps, expected = c.steps;
        steps.sort();
        expected.sort();
        EXPECT_EQ(steps, expected);
    }
}

TEST_F(ComposeWithSources, EmptyUrlBoxFetchesNothing)
{
    for (const QString &url : {QString(), QStringLiteral("   ")}) {
        fields.setText(Field::Url, url);
        EXPECT_THROW(run(), InputError);
        EXPECT_TRUE(server.requests().empty()) << server.requests().size();
        EXPECT_FALSE(published.has_value());
    }
}

TEST_F(ComposeWithSources, BodyHoldsYahooRakutenAmazonAfterTheNote)
{
    run();
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->body, QStringLiteral("<![CDATA[line one<br>line two") + QString::fromUtf8(kYahoo)
                                   + QString::fromUtf8(kRakuten) + QString::fromUtf8(kAmazon) + QStringLiteral("]]>"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("投稿が完了しました！")});

    std::vector<std::string> seen;
    for (const RecordedRequest &r : server.requests())
        seen.push_back(r.method + " " + r.target);
    const std::string amazon = "/onca/xml?Service=AWSECommerceService&SubscriptionId=1KQ7M4RZ8WX2BN6TJ3HD&AssociateTag=4821kqt-22"
                               "&Version=2007-01-15&Operation=ItemSearch&ResponseGroup=Large&SearchIndex=Blended&ItemPage=1"
                               "&Keywords=%E3%81%8A%E8%8C%B6&ContentType=text/xml";
    const std::string rakuten = "/rws/1.11/rest?developerId=7e2c90d4a1f6b38e5d0c47a9b2e61f08&operation=ItemSearch&version=2007-10-25"
                                "&hits=2&keyword=%E3%81%8A%E8%8C%B6&sort=%2BitemPrice&affiliateId=5b17c09a.4e2d86f3.5b17c09c.9f03a7d2";
    std::vector<std::string> expected = {
        "GET /index.rdf", "GET /?mode=rss",
        "POST /rss?p=%A4%AA%C3%E3&n=2&page=1", "GET /rss?p=%A4%AA%C3%E3&n=2&page=1",
        "POST " + rakuten, "GET " + rakuten, "POST " + amazon, "GET " + amazon,
    };
    // The sources are fetched at once, each source's two requests too; the feed check's
    // come before Rakuten's (both write "\temp.txt").
    const auto at = [&seen](const std::string &request) { return std::find(seen.begin(), seen.end(), request) - seen.begin(); };
    for (const auto &[before, after] : std::vector<std::pair<std::string, std::string>>{
             {expected[0], expected[1]}, {expected[1], expected[4]}, {expected[1], expected[5]}})
        EXPECT_LT(at(before), at(after)) << before << " / " << after;
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

TEST_F(ComposeWithSources, BlocksNotFetchedInThisRunAreLeftOut)
{
    run(); // leaves the three block files on disk
    ASSERT_TRUE(folder.exists(QStringLiteral("amazon.txt")));
    server.route("/onca/xml", FakeResponse{500, "text/html", "<html>down</html>"});
    server.route("/rss", FakeResponse{200, "text/html", "not xml"});
    run();
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->body, QStringLiteral("<![CDATA[line one<br>line two") + QString::fromUtf8(kRakuten) + QStringLiteral("]]>"));
    EXPECT_TRUE(folder.exists(QStringLiteral("amazon.txt"))); // the earlier block stays on disk

    // A feed check that fails leaves every block out.
    server.route("/", FakeResponse{200, "text/xml", "<rss/>"});
    run();
    EXPECT_EQ(published->body, QStringLiteral("<![CDATA[line one<br>line two]]>"));
}

} // namespace

namespace {

// Block files that cannot be written end each fetch with false, never with an error, so
// the run still publishes.
TEST_F(ComposeWithSources, UnwritableWorkingFolderFailsEachFetchQuietly)
{
    folder.write(QStringLiteral("plainfile"), "x");
    settings.workingFolder = folder.file(QStringLiteral("plainfile")); // a file, not a folder
    const Environment env(settings);
    EXPECT_FALSE(FetchFeedDigest(settings.feedCheckUrl, env));
    EXPECT_FALSE(SearchYahooBlogs(QStringLiteral("k"), 1, env));
    EXPECT_FALSE(FetchRakutenItems(true, QString(), QStringLiteral("k"), 1, env));
    EXPECT_FALSE(FetchAmazonItems(true, QString(), QStringLiteral("k"), env));
    run();
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->body, QStringLiteral("<![CDATA[line one<br>line two]]>"));
}

} // namespace
