// The Rakuten block by the Ichiba item search against a stand-in as strict as Rakuten's new
// platform: the request, the block (byte for byte the specified source's for the same
// items), each outcome with its message, the access key kept out of dumps and messages,
// and one call a second.
#include "sources/RakutenIchibaSearch.h"

#include "fakes/CurrentSourceServices.h"
#include "fakes/QtPrinters.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/SourceOutcome.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "sources/modUrlEncode.h"
#include "sources/rakutenSM.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;
using namespace std::chrono_literals;

namespace {


class RakutenIchiba : public ::testing::Test {
protected:
    TempFolder folder;
    FakeRakutenIchiba rakuten;
    Settings settings = testSettings(folder.path());
    QString typedId;

    void SetUp() override
    {
        RunControl::clearStop();
        rakuten.pointAt(settings);
        // Quick calls for the tests of other things; the pacing test keeps Rakuten's second.
        rakuten.minimumGap = 40ms;
        settings.rakutenIntervalMs = 60;
        rakuten.items = {{"Tea", "https://item.test/tea", "https://aff.test/tea", "Tea Shop", "https://shop.test/tea",
                          std::nullopt, "https://img.test/tea.jpg", 1200}};
    }
    void TearDown() override { RunControl::clearStop(); }
    bool run(const QString &keyword = QStringLiteral("お茶"), qint16 count = 5)
    {
        return FetchRakutenIchibaItems(true, typedId, keyword, count, Environment(settings));
    }
    QByteArray file(const char *name) const { return folder.read(QString::fromLatin1(name)); }
    QString failure(const QString &keyword = QStringLiteral("tea"))
    {
        try {
            run(keyword);
        } catch (const Error &e) {
            return e.text();
        }
        return QStringLiteral("(no error)");
    }
};

TEST_F(RakutenIchiba, AsksWithTheAppsCredentialsAddressAndFormatVersion2)
{
    ASSERT_TRUE(run(QStringLiteral("緑 茶&x"), 5));
    const std::vector<RecordedRequest> calls = rakuten.requests();
    ASSERT_EQ(calls.size(), 1u);
    const RecordedRequest &r = calls.front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.field("applicationId"), "app-1234");
    EXPECT_EQ(r.field("accessKey"), "pk_secret-ACCESS/key+1");
    EXPECT_EQ(r.field("keyword"), "緑 茶&x");
    // UTF-8, percent-encoded as one value.
    EXPECT_NE(r.query.find("keyword=%E7%B7%91%20%E8%8C%B6%26x"), std::string::npos) << r.query;
    EXPECT_EQ(r.field("hits"), "5");
    EXPECT_EQ(r.field("format"), "json");
    EXPECT_EQ(r.field("formatVersion"), "2");
    EXPECT_EQ(r.header("Origin"), "https://blog.example");
    EXPECT_EQ(r.header("Referer"), "https://blog.example/");
    // The built-in affiliate id is not the user's: none is sent.
    EXPECT_FALSE(r.has("affiliateId"));
}

TEST_F(RakutenIchiba, OriginIsTheAppAddresssSchemeHostAndPort)
{
    rakuten.appUrl = "https://blog.example:8443/diary/";
    settings.rakutenAppUrl = QStringLiteral("  https://blog.example:8443/diary/ ");
    ASSERT_TRUE(run());
    EXPECT_EQ(rakuten.requests().at(0).header("Origin"), "https://blog.example:8443");
    EXPECT_EQ(rakuten.requests().at(0).header("Referer"), "https://blog.example:8443/diary/");
}

TEST_F(RakutenIchiba, AffiliateIdFromTheBoxElseTheUsersOwnSetting)
{
    struct Case { QString typed, setting; const char *sent; };
    const Case cases[] = {
        {QStringLiteral("box.id"), QStringLiteral("setting.id"), "box.id"},
        {QString(), QStringLiteral("setting.id"), "setting.id"},
        {QString(), Settings().rakutenAffiliateId, nullptr},
    };
    for (const Case &c : cases) {
        rakuten.clearRequests();
        typedId = c.typed;
        settings.rakutenAffiliateId = c.setting;
        ASSERT_TRUE(run());
        const RecordedRequest r = rakuten.requests().at(0);
        EXPECT_EQ(r.has("affiliateId"), c.sent != nullptr) << c.sent;
        if (c.sent) {
            EXPECT_EQ(r.field("affiliateId"), c.sent);
        }
    }
}

TEST_F(RakutenIchiba, HitsAreTheCountClampedToOneToThirtyAndTheStepSaysSo)
{
    struct Case { qint16 count; const char *hits; bool saysClamped; };
    for (const Case &c : {Case{5, "5", false}, Case{30, "30", false}, Case{0, "1", true}, Case{-3, "1", true}, Case{50, "30", true}}) {
        rakuten.clearRequests();
        QStringList steps;
        struct Steps : Progress {
            QStringList *out;
            void step(const QString &t, int, int) override { *out << t; }
        } progress;
        progress.out = &steps;
        Environment env(settings);
        env.progress = &progress;
        ASSERT_TRUE(FetchRakutenIchibaItems(true, QString(), QStringLiteral("tea"), c.count, env));
        EXPECT_EQ(rakuten.requests().at(0).field("hits"), c.hits) << c.count;
        ASSERT_EQ(steps.size(), 1);
        EXPECT_TRUE(steps[0].startsWith(QStringLiteral("Searching Rakuten (item search API)")));
        EXPECT_EQ(steps[0].contains(QStringLiteral("taken as %1").arg(QString::fromLatin1(c.hits))), c.saysClamped) << steps[0].toStdString();
    }
}

// The current way and the specified one write the same bytes for the same items.
TEST_F(RakutenIchiba, BlockIsByteForByteTheSpecifiedSourcesForTheSameItems)
{
    FakeContentServices rws;
    rws.pointAt(settings);
    rws.route("/rws/1.11/rest", FakeResponse{200, "text/xml",
        rakutenAnswer({{"<Tea> & cake", "https://aff.test/a?x=1&y=\"2\"", "A&B 茶屋", "https://shop.test/?s=1&t=2", "1200", "https://img.test/1.jpg"},
                       {"Cup", "https://aff.test/b", "Cup Shop", std::nullopt, std::nullopt, "https://img.test/2.jpg"}})});
    rakuten.items = {{"<Tea> & cake", "https://item.test/1", "https://aff.test/a?x=1&y=\"2\"", "A&B 茶屋", "https://shop.test/?s=1&t=2",
                      std::nullopt, "https://img.test/1.jpg", 1200},
                     {"Cup", "https://item.test/2", "https://aff.test/b", "Cup Shop", std::nullopt, std::nullopt, "https://img.test/2.jpg",
                      std::nullopt}};
    for (const char *codePage : {"UTF-8", "CP932"}) {
        settings.codePage = QString::fromLatin1(codePage);
        ASSERT_TRUE(FetchRakutenItems(true, QString(), UrlEncodeUtf8(QStringLiteral("tea")), 2, Environment(settings)));
        const QByteArray specified = file("rakuten.txt");
        ASSERT_TRUE(run(QStringLiteral("tea"), 2));
        EXPECT_EQ(file("rakuten.txt"), specified) << codePage;
        EXPECT_TRUE(specified.contains("&lt;Tea&gt; &amp; cake")) << specified.constData();
    }
}

TEST_F(RakutenIchiba, LinkFallsBackToTheItemsOwnAndImagesAreHttps)
{
    rakuten.items = {{"Tea", "https://item.test/tea", std::nullopt, "Tea Shop", "https://shop.test/tea", "https://shopaff.test/tea",
                      "http://img.test/tea.jpg", 980}};
    ASSERT_TRUE(run());
    const QString block = QString::fromUtf8(file("rakuten.txt"));
    EXPECT_TRUE(block.contains(QStringLiteral("<a href=\"https://item.test/tea\"><img src=\"https://img.test/tea.jpg\"></a>"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("<a href=\"https://shopaff.test/tea\">Tea Shop</a>"))) << block.toStdString();
    EXPECT_TRUE(block.contains(QStringLiteral("<p>価格：980円</p>"))) << block.toStdString();
}

TEST_F(RakutenIchiba, OutcomeTable)
{
    struct Row {
        const char *situation;
        std::function<void()> arrange;
        std::optional<QByteArray> block; // nullopt: a failure, the earlier block untouched
        QStringList messageHolds;
    };
    const Row rows[] = {
        {"items", [] {}, QByteArray("<p><table"), {}},
        {"no item found (404)", [&] { rakuten.items.clear(); }, QByteArray(), {}},
        {"no access key accepted (401)", [&] { settings.rakutenAccessKey = QStringLiteral("wrong-key"); }, std::nullopt,
         {"ids/rakuten_application_id", "ids/rakuten_access_key", "Invalid accessKey"}},
        {"no app address (403)", [&] { settings.rakutenAppUrl.clear(); }, std::nullopt,
         {"ids/rakuten_app_url", "REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING"}},
        {"an address not registered (403)", [&] { settings.rakutenAppUrl = QStringLiteral("https://other.example/"); },
         std::nullopt, {"ids/rakuten_app_url", "REFERRER_NOT_ALLOWED"}},
        {"wrong application id (400 wrong_parameter)", [&] { settings.rakutenApplicationId = QStringLiteral("nope"); },
         std::nullopt, {"ids/rakuten_application_id", "wrong_parameter", "specify valid applicationId"}},
        {"too many calls (429)", [&] { rakuten.forced = FakeResponse{429, "application/json", R"({"error":"too_many_requests","error_description":"slow down"})"}; },
         std::nullopt, {"429", "Wait"}},
        {"service down (503)", [&] { rakuten.forced = FakeResponse{503, "text/html", "<html>maintenance</html>"}; },
         std::nullopt, {"503", "later"}},
        {"service error (500)", [&] { rakuten.forced = FakeResponse{500, "application/json", R"({"error":"system_error","error_description":"api logic error"})"}; },
         std::nullopt, {"500", "system_error"}},
        {"an answer that is not JSON", [&] { rakuten.forced = FakeResponse{200, "text/html", "<html></html>"}; },
         std::nullopt, {"services/rakuten_ichiba_endpoint"}},
    };
    const Settings standard = settings;
    const auto items = rakuten.items;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        settings = standard;
        rakuten.items = items;
        rakuten.forced.reset();
        row.arrange();
        expectOutcome(folder, QStringLiteral("rakuten.txt"), [&] { return run(); }, QStringLiteral("The Rakuten item search (item search API) failed."), {row.block, row.messageHolds});
    }
}

TEST_F(RakutenIchiba, MissingCredentialsStopBeforeAnyCall)
{
    settings.rakutenAccessKey.clear();
    const QString message = failure();
    EXPECT_TRUE(message.contains(QStringLiteral("ids/rakuten_access_key"))) << message.toStdString();
    EXPECT_TRUE(rakuten.requests().empty());
}

TEST_F(RakutenIchiba, TheAccessKeyIsInNoDumpAndNoMessage)
{
    const QString key = settings.rakutenAccessKey;
    // A service that echoes the request back, in an answer and in an error.
    rakuten.forced = FakeResponse{200, "application/json",
                                  R"({"Items":[],"echo":"accessKey=pk_secret-ACCESS%2Fkey%2B1 pk_secret-ACCESS\/key+1"})"};
    ASSERT_TRUE(run());
    EXPECT_FALSE(file("temp.txt").contains(key.toUtf8())) << file("temp.txt").constData();
    EXPECT_FALSE(file("temp.txt").contains("pk_secret-ACCESS%2Fkey%2B1"));
    EXPECT_FALSE(file("temp.txt").contains("pk_secret-ACCESS\\/key+1"));
    EXPECT_TRUE(file("temp.txt").contains("****"));

    rakuten.forced = FakeResponse{401, "application/json", R"({"errors":{"errorCode":401,"errorMessage":"bad key pk_secret-ACCESS/key+1"}})"};
    const QString message = failure();
    EXPECT_FALSE(message.contains(key)) << message.toStdString();
    EXPECT_FALSE(file("temp.txt").contains(key.toUtf8()));

    // A service that cannot be reached: the message names the address, not the key.
    DeadAddress dead;
    settings.rakutenIchibaEndpoint = dead.url(QStringLiteral("/ichibams/api/IchibaItem/Search/20220601"));
    const QString unreachable = failure();
    EXPECT_FALSE(unreachable.contains(key)) << unreachable.toStdString();
    EXPECT_FALSE(unreachable.contains(QStringLiteral("pk_secret"))) << unreachable.toStdString();
}

TEST_F(RakutenIchiba, CallsOfOneProcessAreASecondApart)
{
    rakuten.minimumGap = 1000ms;
    settings.rakutenIntervalMs = 1000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_THROW(run()) << i;
    const auto arrivals = rakuten.arrivals();
    ASSERT_EQ(arrivals.size(), 3u);
    for (size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 1000ms) << i;
    EXPECT_LT(clock.elapsed(), 4000); // no more waiting than the pace needs
}

TEST_F(RakutenIchiba, AStopEndsTheWaitForTheNextCall)
{
    ASSERT_TRUE(run());
    settings.rakutenIntervalMs = 30000;
    QTimer::singleShot(200, [] { RunControl::requestStop(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(run(), RunStopped);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(rakuten.requests().size(), 1u); // the second call was never made
}

} // namespace
