// The Amazon block by the Creators API against stand-ins of its token service and search,
// as strict as Amazon's: the token request of each credential version, one token kept
// until 30 s before it runs out, the search request, the block (byte for byte the
// specified source's for the same items), each outcome with its message, and the secret
// and the token kept out of dumps and messages.
#include "sources/AmazonCreatorsSearch.h"

#include "fakes/CurrentSourceServices.h"
#include "fakes/QtPrinters.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/SourceOutcome.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "sources/AmazonCreatorsToken.h"
#include "sources/AmzonSM.h"
#include "sources/modUrlEncode.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {


class AmazonCreators : public ::testing::Test {
protected:
    TempFolder folder;
    FakeAmazonCreators amazon;
    Settings settings = testSettings(folder.path());
    QString typedTag;

    void SetUp() override
    {
        amazon.pointAt(settings);
        amazon.items = {{"https://www.amazon.co.jp/dp/B01?tag=mytag-22", "Green Tea", "https://m.media-amazon.com/images/I/1.jpg", "￥1,980"}};
    }
    bool run(const QString &keyword = QStringLiteral("お茶"), qint16 count = 3)
    {
        return FetchAmazonCreatorsItems(true, typedTag, keyword, count, Environment(settings));
    }
    QByteArray file(const char *name) const { return folder.read(QString::fromLatin1(name)); }
    QString failure()
    {
        try {
            run();
        } catch (const Error &e) {
            return e.text();
        }
        return QStringLiteral("(no error)");
    }
    std::vector<RecordedRequest> calls(const char *path) const
    {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest &r : amazon.requests())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
};

TEST_F(AmazonCreators, TokenServiceOfEachVersion)
{
    struct Case { const char *version; const char *endpoint; };
    const Case cases[] = {
        {"2.1", "https://creatorsapi.auth.us-east-1.amazoncognito.com/oauth2/token"},
        {"2.2", "https://creatorsapi.auth.eu-south-2.amazoncognito.com/oauth2/token"},
        {"2.3", "https://creatorsapi.auth.us-west-2.amazoncognito.com/oauth2/token"},
        {"3.1", "https://api.amazon.com/auth/o2/token"},
        {"3.2", "https://api.amazon.co.uk/auth/o2/token"},
        {"3.3", "https://api.amazon.co.jp/auth/o2/token"},
        {"9.9", ""},
    };
    for (const Case &c : cases) {
        Settings s;
        s.amazonCredentialVersion = QString::fromLatin1(c.version);
        EXPECT_EQ(amazonTokenEndpoint(s), QString::fromLatin1(c.endpoint)) << c.version;
    }
    Settings set;
    set.amazonTokenEndpoint = QStringLiteral("https://token.test/t");
    EXPECT_EQ(amazonTokenEndpoint(set), QStringLiteral("https://token.test/t"));
}

TEST_F(AmazonCreators, TokenRequestAndSearchOfEachVersion)
{
    for (const char *version : {"2.3", "3.3"}) {
        SCOPED_TRACE(version);
        FakeAmazonCreators fresh; // a new token service: nothing kept for it yet
        fresh.version = version;
        fresh.items = amazon.items;
        fresh.pointAt(settings);
        ASSERT_TRUE(run(QStringLiteral("緑茶 ポット"), 3)) << failure().toStdString();
        const std::vector<RecordedRequest> requests = fresh.requests();
        ASSERT_EQ(requests.size(), 2u);
        const RecordedRequest &token = requests[0];
        EXPECT_EQ(token.path, "/token");
        EXPECT_EQ(token.method, "POST");
        if (version[0] == '2') {
            EXPECT_EQ(token.header("Content-Type"), "application/x-www-form-urlencoded");
            EXPECT_EQ(token.field("scope"), "creatorsapi/default");
        } else {
            EXPECT_EQ(token.header("Content-Type"), "application/json");
            EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(token.body)).object().value("scope").toString(),
                      QStringLiteral("creatorsapi::default"));
        }
        const RecordedRequest &search = requests[1];
        EXPECT_EQ(search.path, "/catalog/v1/searchItems");
        EXPECT_EQ(search.header("Authorization"),
                  version[0] == '2' ? "Bearer " + fresh.lastToken() + ", Version 2.3" : "Bearer " + fresh.lastToken());
        EXPECT_EQ(search.header("x-marketplace"), "www.amazon.co.jp");
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(search.body)).object();
        EXPECT_EQ(body.value("keywords").toString(), QStringLiteral("緑茶 ポット"));
        EXPECT_EQ(body.value("partnerTag").toString(), QStringLiteral("mytag-22"));
        EXPECT_EQ(body.value("itemCount").toInt(), 3);
    }
}

TEST_F(AmazonCreators, ItemCountIsTheCountClampedToOneToTen)
{
    for (const auto &[count, sent] : {std::pair{0, 1}, {-2, 1}, {7, 7}, {10, 10}, {25, 10}}) {
        amazon.clearRequests();
        ASSERT_TRUE(run(QStringLiteral("tea"), qint16(count)));
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(calls("/catalog/v1/searchItems").at(0).body)).object();
        EXPECT_EQ(body.value("itemCount").toInt(), sent) << count;
    }
}

TEST_F(AmazonCreators, OneTokenUntilThirtySecondsBeforeItRunsOut)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(run()) << i;
    EXPECT_EQ(amazon.tokensIssued(), 1);

    // A token that lasts 31 s is used for one second only.
    FakeAmazonCreators shortLived;
    shortLived.expiresIn = 31;
    shortLived.items = amazon.items;
    shortLived.pointAt(settings);
    ASSERT_TRUE(run());
    ASSERT_TRUE(run());
    EXPECT_EQ(shortLived.tokensIssued(), 1);
    QThread::msleep(1100);
    ASSERT_TRUE(run());
    EXPECT_EQ(shortLived.tokensIssued(), 2);
}

// The current way and the specified one write the same bytes for the same items; the
// Creators API's price takes the specified block's creator line.
TEST_F(AmazonCreators, BlockIsByteForByteTheSpecifiedSourcesForTheSameItems)
{
    FakeContentServices ecs;
    ecs.pointAt(settings);
    ecs.route("/onca/xml", FakeResponse{200, "text/xml", amazonAnswer({
        {"<Tea> & Cake", "https://www.amazon.co.jp/dp/B01?a=1&b=\"2\"", "￥1,980 & up", std::nullopt, "https://img.test/1.jpg"},
        {"Cup", "https://www.amazon.co.jp/dp/B02", std::nullopt, std::nullopt, std::nullopt}})});
    amazon.items = {{"https://www.amazon.co.jp/dp/B01?a=1&b=\"2\"", "<Tea> & Cake", "https://img.test/1.jpg", "￥1,980 & up"},
                    {"https://www.amazon.co.jp/dp/B02", "Cup", std::nullopt, std::nullopt}};
    for (const char *codePage : {"UTF-8", "CP932"}) {
        settings.codePage = QString::fromLatin1(codePage);
        ASSERT_TRUE(FetchAmazonItems(true, QString(), UrlEncodeUtf8(QStringLiteral("tea")), Environment(settings)));
        const QByteArray specified = file("amazon.txt");
        ASSERT_TRUE(run(QStringLiteral("tea"), 2));
        EXPECT_EQ(file("amazon.txt"), specified) << codePage;
        EXPECT_TRUE(specified.contains("&lt;Tea&gt; &amp; Cake")) << specified.constData();
    }
}

TEST_F(AmazonCreators, OutcomeTable)
{
    struct Row {
        const char *situation;
        std::function<void()> arrange;
        std::optional<QByteArray> block; // nullopt: a failure, the earlier block untouched
        QStringList messageHolds;
    };
    const Row rows[] = {
        {"items", [] {}, QByteArray("<p>\r\n<a href=\"https://www.amazon.co.jp/dp/B01?tag=mytag-22\">"), {}},
        {"no item", [&] { amazon.items.clear(); }, QByteArray(), {}},
        {"secret refused by the token service", [&] { settings.amazonCredentialSecret = QStringLiteral("wrong"); }, std::nullopt,
         {"ids/amazon_credential_id", "ids/amazon_credential_secret", "ids/amazon_credential_version", "invalid_client"}},
        {"version of the other token form", [&] { settings.amazonCredentialVersion = QStringLiteral("3.3"); }, std::nullopt,
         {"ids/amazon_credential_version"}},
        {"unknown version", [&] { settings.amazonCredentialVersion = QStringLiteral("1.0"); }, std::nullopt,
         {"ids/amazon_credential_version", "\"1.0\""}},
        {"no credential", [&] { settings.amazonCredentialId.clear(); }, std::nullopt, {"ids/amazon_credential_id"}},
        {"no associate tag of the user's", [&] { settings.amazonAssociateTag = Settings().amazonAssociateTag; }, std::nullopt,
         {"「amazonアソシエイト」", "ids/amazon_associate_tag"}},
        {"no API access: no recent sales (403)", [&] { amazon.forcedSearch = FakeResponse{403, "application/json", R"({"message":"AccessDenied"})"}; },
         std::nullopt, {"qualifying sales", "403", "AccessDenied"}},
        {"too many calls (429)", [&] { amazon.forcedSearch = FakeResponse{429, "application/json", R"({"message":"TooManyRequests"})"}; },
         std::nullopt, {"429", "Wait"}},
        {"service down (503)", [&] { amazon.forcedSearch = FakeResponse{503, "text/html", "<html></html>"}; }, std::nullopt, {"503", "later"}},
        {"wrong marketplace (400)", [&] { settings.amazonMarketplace = QStringLiteral("www.amazon.test"); }, std::nullopt,
         {"services/amazon_marketplace", "x-marketplace"}},
    };
    const Settings standard = settings;
    const auto items = amazon.items;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        settings = standard;
        amazon.items = items;
        amazon.forcedSearch.reset();
        row.arrange();
        expectOutcome(folder, QStringLiteral("amazon.txt"), [&] { return run(); }, QStringLiteral("The Amazon item search (Creators API) failed."), {row.block, row.messageHolds});
    }
}

TEST_F(AmazonCreators, SecretAndTokenAreInNoDumpAndNoMessage)
{
    ASSERT_TRUE(run());
    const QByteArray token = QByteArray::fromStdString(amazon.lastToken());
    // A search that echoes the request's token and an error that quotes the secret.
    amazon.forcedSearch = FakeResponse{200, "application/json", R"({"searchResult":{"items":[]},"echo":")" + token.toStdString() + "\"}"};
    ASSERT_TRUE(run());
    EXPECT_FALSE(file("xxx.txt").contains(token)) << file("xxx.txt").constData();
    EXPECT_TRUE(file("xxx.txt").contains("****"));
    amazon.forcedSearch = FakeResponse{400, "application/json", R"({"message":"bad ")" + amazon.secret + " " + token.toStdString() + "\"}"};
    const QString message = failure();
    EXPECT_FALSE(message.contains(QString::fromStdString(amazon.secret))) << message.toStdString();
    EXPECT_FALSE(message.contains(QString::fromLatin1(token))) << message.toStdString();
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        EXPECT_FALSE(folder.read(name).contains(QByteArray::fromStdString(amazon.secret))) << name.toStdString();
}

} // namespace
