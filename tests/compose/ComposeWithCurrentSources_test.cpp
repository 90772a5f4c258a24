// One publishing run with the program's wiring and today's services stood in for: the
// settings choose each block's way, the blocks join the article as the specified ones do,
// the progress names source and way, a YouTube failure is a note under the completion
// message (no browser, no pause), a product search that fails stops the run before
// anything is published, and an auto-post run of five rows gets one Amazon token and
// keeps Rakuten's calls a second apart.
#include "app/ServiceWiring.h"
#include "compose/AutoPoster.h"
#include "compose/ComposeAndPublish.h"
#include "fakes/CurrentSourceServices.h"
#include "fakes/ErrorOf.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/JapaneseMessages.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingProgress.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/EditorFields.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace vellumar;
using namespace vellumar::test;
using namespace std::chrono_literals;

namespace {

QByteArray csvRows(int n, const QString &url)
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += QStringLiteral("taro,pw,%1,blog,Row %2,News,body,お茶,3\r\n").arg(url).arg(i).toUtf8();
    return out;
}

class ComposeWithCurrentSources : public ::testing::Test {
protected:
    TempFolder folder;
    FakeContentServices specified; // the specified ways' services: asked only when chosen
    FakeRakutenIchiba rakuten;
    FakeAmazonCreators amazon;
    FakeYouTube youtube;
    FakeHttpServer feeds;
    Settings settings = testSettings(folder.path());
    InMemoryEditorFields fields;
    std::optional<PostRequest> published;
    QStringList messages;

    void SetUp() override
    {
        RunControl::clearStop();
        specified.pointAt(settings);
        settings.feedCheckUrl.clear();
        settings.feedPingUrl.clear();
        rakuten.pointAt(settings);
        amazon.pointAt(settings);
        youtube.pointAt(settings);
        settings.blogSearchTemplate = feeds.url(QStringLiteral("/q/{keyword}?mode=rss"));
        feeds.route("/q/お茶", FakeResponse{200, "application/rss+xml",
            "<rss version=\"2.0\"><channel><title>s</title><link>l</link><item><title>Entry</title>"
            "<link>https://entry.test/1</link><description>Excerpt</description></item></channel></rss>"});
        rakuten.items = {{"Tea", "https://item.test/tea", "https://aff.test/tea", "Tea Shop", "https://shop.test/tea", std::nullopt,
                          "https://img.test/tea.jpg", 1200}};
        amazon.items = {{"https://www.amazon.co.jp/dp/B01", "Pot", "https://img.test/pot.jpg", "￥2,000"}};
        youtube.videos = {{"vid00000001", "Tea time"}};
        settings.endPauseMs = 10000;
        settings.chromiumPath = QStringLiteral("/nonexistent/chromium"); // no browser may start

        fields.setText(Field::Url, QStringLiteral("http://127.0.0.1:9/xmlrpc.php"));
        fields.setText(Field::Id, QStringLiteral("writer"));
        fields.setText(Field::Title, QStringLiteral("Title"));
        fields.setText(Field::Note, QStringLiteral("note"));
        fields.setText(Field::Text2, QStringLiteral("お茶 入れ方"));
        fields.setText(Field::Text8, QStringLiteral("お茶"));
        fields.setText(Field::Text9, QStringLiteral("2"));
        fields.setTicked(CheckBox::Check1, true);
        fields.setTicked(CheckBox::Check3, true);
    }
    void TearDown() override { RunControl::clearStop(); }

    void run(Progress *progress = nullptr)
    {
        published.reset();
        Environment env(settings);
        env.progress = progress;
        ComposerServices services = makeComposerServices(env, fields, [this](const QString &m) { messages << m; });
        services.publishWordPress = [this](PostRequest &r) { published = r; };
        ComposeAndPublish(fields, env, services);
    }
    // An auto-post run of n rows posting to url, with the program's wiring.
    AutoPostSummary autoPost(int n, const QString &url)
    {
        folder.write(QStringLiteral("wp.csv"), csvRows(n, url));
        AutoPostOptions options;
        options.file = folder.file(QStringLiteral("wp.csv"));
        TempFolder keys;
        return RunAutoPost(options, Environment(settings), makeComposerServices, {},
                           PasswordProtection(keys.file(QStringLiteral("password.key"))));
    }
};

TEST_F(ComposeWithCurrentSources, EveryBlockFromTodaysServicesInTheBodyInItsOrder)
{
    RecordingProgress progress;
    QElapsedTimer clock;
    clock.start();
    run(&progress);
    EXPECT_LT(clock.elapsed(), 5000); // neither a browser nor the 10 s pause
    ASSERT_TRUE(published.has_value());
    const QString body = published->body;
    const qsizetype video = body.indexOf(QStringLiteral("https://www.youtube.com/embed/vid00000001"));
    const qsizetype entry = body.indexOf(QStringLiteral("https://entry.test/1"));
    const qsizetype tea = body.indexOf(QStringLiteral("https://aff.test/tea"));
    const qsizetype pot = body.indexOf(QStringLiteral("https://www.amazon.co.jp/dp/B01"));
    EXPECT_TRUE(body.startsWith(QStringLiteral("<![CDATA[note<iframe"))) << body.toStdString();
    EXPECT_TRUE(video > 0 && entry > video && tea > entry && pot > tea) << body.toStdString();
    EXPECT_TRUE(body.endsWith(QStringLiteral("￥2,000</p>]]>"))) << body.toStdString();
    EXPECT_EQ(messages, QStringList{QStringLiteral("投稿が完了しました！")});
    EXPECT_TRUE(specified.requests().empty()) << listed(specified.requests());
    // The sources are fetched at once, each source's steps in their order.
    QStringList steps = progress.steps;
    EXPECT_LT(steps.indexOf("Getting an Amazon token (Creators API)"), steps.indexOf("Searching Amazon (Creators API)"));
    steps.sort();
    EXPECT_EQ(steps, (QStringList{"Blog search (feed)", "Getting an Amazon token (Creators API)",
                                  "Searching Amazon (Creators API)", "Searching Rakuten (item search API)",
                                  "Searching YouTube (Data API)"}));
}

TEST_F(ComposeWithCurrentSources, SettingsChooseEachWay)
{
    struct Case {
        const char *situation;
        std::function<void()> arrange;
        bool ichiba, creators, dataApi;
    };
    const Case cases[] = {
        {"credentials set", [] {}, true, true, true},
        {"the specified ways named", [&] {
             settings.rakutenSource = QStringLiteral("rws");
             settings.amazonSource = QStringLiteral("ecs");
             settings.youtubeSource = QStringLiteral("page");
         }, false, false, false},
        {"no credentials", [&] {
             settings.rakutenAccessKey.clear();
             settings.amazonCredentialId.clear();
             settings.youtubeApiKey.clear();
         }, false, false, false},
    };
    const Settings standard = settings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.situation);
        settings = standard;
        c.arrange();
        if (!c.dataApi)
            fields.setText(Field::Text2, QString()); // the browser lookup is not tried here
        rakuten.clearRequests();
        amazon.clearRequests();
        youtube.clearRequests();
        specified.clearRequests();
        run();
        ASSERT_TRUE(published.has_value());
        EXPECT_EQ(!rakuten.requests().empty(), c.ichiba);
        EXPECT_EQ(!amazon.requests().empty(), c.creators);
        EXPECT_EQ(!youtube.requests().empty(), c.dataApi);
        bool rws = false, ecs = false;
        for (const RecordedRequest &r : specified.requests()) {
            rws = rws || r.path == "/rws/1.11/rest";
            ecs = ecs || r.path == "/onca/xml";
        }
        EXPECT_EQ(rws, !c.ichiba);
        EXPECT_EQ(ecs, !c.creators);
        fields.setText(Field::Text2, QStringLiteral("お茶 入れ方"));
    }
}

TEST_F(ComposeWithCurrentSources, AYouTubeFailureIsANoteAndThePublishGoesOn)
{
    youtube.quotaExceeded = true;
    run();
    ASSERT_TRUE(published.has_value());
    EXPECT_TRUE(published->body.startsWith(QStringLiteral("<![CDATA[note該当画像はありませんでした。<p>"))) << published->body.toStdString();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("投稿が完了しました！\nYouTube:"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("100 searches a day"))) << messages[0].toStdString();

    // The next run's message has no note left over.
    youtube.quotaExceeded = false;
    run();
    EXPECT_EQ(messages.last(), QStringLiteral("投稿が完了しました！"));
}

TEST_F(ComposeWithCurrentSources, AProductSearchThatFailsStopsTheRunBeforeThePublish)
{
    settings.rakutenAccessKey = QStringLiteral("revoked");
    EXPECT_THROW(run(), NetworkError);
    EXPECT_FALSE(published.has_value());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ComposeWithCurrentSources, StepsAndMessagesInJapanese)
{
    JapaneseMessages japanese;
    ASSERT_TRUE(japanese.loaded());
    RecordingProgress progress;
    run(&progress);
    EXPECT_TRUE(progress.steps.contains(QStringLiteral("楽天 (商品検索 API) で検索中"))) << progress.steps.join(" | ").toStdString();
    EXPECT_TRUE(progress.steps.contains(QStringLiteral("Amazon (Creators API) で検索中"))) << progress.steps.join(" | ").toStdString();
    settings.rakutenAccessKey = QStringLiteral("revoked");
    const NetworkError e = errorOf<NetworkError>([&] { run(); });
    EXPECT_EQ(e.headline(), QStringLiteral("楽天の商品検索 (商品検索 API) に失敗しました。"));
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("楽天がキーを受け付けませんでした。"))) << e.message().toStdString();
}


TEST_F(ComposeWithCurrentSources, AnAutoPostRunOfFiveRowsGetsOneTokenAndKeepsRakutenASecondApart)
{
    FakeXmlRpcServer blog(QStringLiteral("taro"), QStringLiteral("pw"));
    blog.answerAsWordPress();
    settings.autopostAmazon = true;
    settings.autopostRakuten = true;
    settings.amazonAssociateTag = QString::fromStdString(amazon.partnerTag);
    const AutoPostSummary summary = autoPost(5, blog.url());
    EXPECT_EQ(summary.published, 5);
    EXPECT_EQ(summary.failed, 0);
    for (const AutoPostRow &row : summary.rows)
        EXPECT_EQ(row.state, RowState::Published) << row.detail.toStdString();
    EXPECT_EQ(amazon.tokensIssued(), 1);
    const auto arrivals = rakuten.arrivals();
    ASSERT_EQ(arrivals.size(), 5u);
    for (size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 1000ms) << i;
    // Every row's article holds both product blocks.
    ASSERT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 5);
    for (const RecordedXmlRpcCall &call : blog.calls(QStringLiteral("metaWeblog.newPost"))) {
        EXPECT_TRUE(call.body.contains("https://aff.test/tea"));
        EXPECT_TRUE(call.body.contains("https://www.amazon.co.jp/dp/B01"));
    }
}

} // namespace

namespace {

TEST_F(ComposeWithCurrentSources, ARefusedKeyFailsTheRowAndStaysOutOfTheJournal)
{
    FakeXmlRpcServer blog(QStringLiteral("taro"), QStringLiteral("pw"));
    blog.answerAsWordPress();
    settings.autopostRakuten = true;
    settings.rakutenAccessKey = QStringLiteral("revoked-SECRET-key");
    const AutoPostSummary summary = autoPost(1, blog.url());
    EXPECT_EQ(summary.failed, 1);
    ASSERT_EQ(summary.rows.size(), 1);
    EXPECT_TRUE(summary.rows[0].detail.contains(QStringLiteral("ids/rakuten_access_key"))) << summary.rows[0].detail.toStdString();
    EXPECT_TRUE(blog.calls(QStringLiteral("metaWeblog.newPost")).isEmpty());
    const QByteArray journal = folder.read(QStringLiteral("autopost.jsonl"));
    EXPECT_TRUE(journal.contains("ids/rakuten_access_key")) << journal.constData();
    EXPECT_FALSE(journal.contains("revoked-SECRET-key")) << journal.constData();
    EXPECT_FALSE(folder.read(QStringLiteral("temp.txt")).contains("revoked-SECRET-key"));
}

} // namespace
