// What the current ways share: the way the settings (and the settings file) choose, the
// masking of secrets, and the service's own words in an error answer.
#include "sources/ServiceCall.h"

#include "fakes/TempFolder.h"
#include "platform/Errors.h"
#include "platform/Settings.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

TEST(SourceWays, TheSettingNamesTheWayElseTheCredentialDecides)
{
    struct Case { const char *setting, *credential; bool current; };
    const Case cases[] = {{"", "", false}, {"", "set", true}, {"", "  ", false}};
    for (const Case &c : cases) {
        Settings s;
        s.rakutenSource = s.amazonSource = s.youtubeSource = QString::fromLatin1(c.setting);
        s.rakutenAccessKey = s.amazonCredentialId = s.youtubeApiKey = QString::fromLatin1(c.credential);
        EXPECT_EQ(usesRakutenIchiba(s), c.current) << c.setting << "/" << c.credential;
        EXPECT_EQ(usesAmazonCreators(s), c.current);
        EXPECT_EQ(usesYouTubeDataApi(s), c.current);
    }
    struct Named { QString Settings::*way; const char *current, *specified; bool (*uses)(const Settings &); QString Settings::*credential; };
    const Named named[] = {
        {&Settings::rakutenSource, "ichiba", "rws", usesRakutenIchiba, &Settings::rakutenAccessKey},
        {&Settings::amazonSource, "creators", "ecs", usesAmazonCreators, &Settings::amazonCredentialId},
        {&Settings::youtubeSource, "data-api", "page", usesYouTubeDataApi, &Settings::youtubeApiKey},
    };
    for (const Named &n : named) {
        Settings s;
        s.*n.credential = QStringLiteral("set");
        s.*n.way = QString::fromLatin1(n.specified);
        EXPECT_FALSE(n.uses(s)) << n.specified;
        s.*n.credential = QString();
        s.*n.way = QStringLiteral(" %1 ").arg(QString::fromLatin1(n.current).toUpper());
        EXPECT_TRUE(n.uses(s)) << n.current;
    }
}

TEST(SourceWays, TheSettingsFileSetsEachKey)
{
    TempFolder temp;
    temp.write(QStringLiteral("v.ini"),
               "[sources]\nrakuten=rws\namazon=creators\nyoutube=page\n"
               "[ids]\nrakuten_application_id=app\nrakuten_access_key=key\nrakuten_app_url=https://blog.example/\n"
               "amazon_credential_id=cid\namazon_credential_secret=sec\namazon_credential_version=3.3\nyoutube_api_key=yk\n"
               "[services]\nrakuten_ichiba_endpoint=https://r.test/s\nrakuten_interval_ms=1500\namazon_token_endpoint=https://t.test/\n"
               "amazon_creators_endpoint=https://c.test\namazon_marketplace=www.amazon.com\nyoutube_oembed=https://o.test/\n"
               "youtube_data_api=https://y.test/\nblog_search_template=https://b.test/q/{keyword}?mode=rss&sort=recent\n");
    const Settings s = Settings::load(temp.file(QStringLiteral("v.ini")));
    EXPECT_EQ(s.rakutenSource, QStringLiteral("rws"));
    EXPECT_EQ(s.amazonSource, QStringLiteral("creators"));
    EXPECT_EQ(s.youtubeSource, QStringLiteral("page"));
    EXPECT_EQ(s.rakutenApplicationId, QStringLiteral("app"));
    EXPECT_EQ(s.rakutenAccessKey, QStringLiteral("key"));
    EXPECT_EQ(s.rakutenAppUrl, QStringLiteral("https://blog.example/"));
    EXPECT_EQ(s.amazonCredentialId, QStringLiteral("cid"));
    EXPECT_EQ(s.amazonCredentialSecret, QStringLiteral("sec"));
    EXPECT_EQ(s.amazonCredentialVersion, QStringLiteral("3.3"));
    EXPECT_EQ(s.youtubeApiKey, QStringLiteral("yk"));
    EXPECT_EQ(s.rakutenIchibaEndpoint, QStringLiteral("https://r.test/s"));
    EXPECT_EQ(s.rakutenIntervalMs, 1500);
    EXPECT_EQ(s.amazonTokenEndpoint, QStringLiteral("https://t.test/"));
    EXPECT_EQ(s.amazonCreatorsEndpoint, QStringLiteral("https://c.test"));
    EXPECT_EQ(s.amazonMarketplace, QStringLiteral("www.amazon.com"));
    EXPECT_EQ(s.youtubeOEmbed, QStringLiteral("https://o.test/"));
    EXPECT_EQ(s.youtubeDataApi, QStringLiteral("https://y.test/"));
    EXPECT_EQ(s.blogSearchTemplate, QStringLiteral("https://b.test/q/{keyword}?mode=rss&sort=recent"));
    EXPECT_FALSE(usesRakutenIchiba(s));
    EXPECT_TRUE(usesAmazonCreators(s));
    EXPECT_FALSE(usesYouTubeDataApi(s));

    // Without a file: the specified ways, the current endpoints' defaults.
    const Settings none = Settings::load(temp.file(QStringLiteral("none.ini")));
    EXPECT_FALSE(usesRakutenIchiba(none) || usesAmazonCreators(none) || usesYouTubeDataApi(none));
    EXPECT_EQ(none.rakutenIchibaEndpoint, QStringLiteral("https://openapi.rakuten.co.jp/ichibams/api/IchibaItem/Search/20220601"));
    EXPECT_EQ(none.amazonCredentialVersion, QStringLiteral("2.3"));
    EXPECT_EQ(none.amazonCreatorsEndpoint, QStringLiteral("https://creatorsapi.amazon"));
    EXPECT_EQ(none.amazonMarketplace, QStringLiteral("www.amazon.co.jp"));
    EXPECT_EQ(none.youtubeOEmbed, QStringLiteral("https://www.youtube.com/oembed"));
    EXPECT_TRUE(none.blogSearchTemplate.isEmpty());
}

TEST(SourceWays, TheRakutenIntervalTakesAWholeNumberInItsRange)
{
    TempFolder temp;
    for (const char *value : {"-1", "60001", "soon"}) {
        temp.write(QStringLiteral("v.ini"), QByteArray("[services]\nrakuten_interval_ms=") + value + "\n");
        EXPECT_THROW(Settings::load(temp.file(QStringLiteral("v.ini"))), FileError) << value;
    }
    temp.write(QStringLiteral("v.ini"), "[services]\nrakuten_interval_ms=0\n");
    EXPECT_EQ(Settings::load(temp.file(QStringLiteral("v.ini"))).rakutenIntervalMs, 0);
}

TEST(SecretMask, EverySpellingOfASecretIsMasked)
{
    const QString secret = QStringLiteral("a/b+c d&é");
    const QString text = QStringLiteral("raw a/b+c d&é, query a%2Fb%2Bc%20d%26%C3%A9, form a%2Fb%2Bc+d%26%C3%A9, json a\\/b+c d&é");
    const QString masked = maskSecrets(text, {secret, QString()});
    EXPECT_EQ(masked, QStringLiteral("raw ****, query ****, form ****, json ****"));
}

TEST(ServiceErrorText, TheServicesOwnWordsInEachShape)
{
    struct Case { const char *json, *text; };
    const Case cases[] = {
        {R"({"error":"wrong_parameter","error_description":"specify valid applicationId"})", "wrong_parameter: specify valid applicationId"},
        {R"({"errors":{"errorCode":403,"errorMessage":"REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING"}})", "REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING"},
        {R"({"error":{"code":403,"message":"quota","errors":[{"reason":"quotaExceeded","message":"quota"}]}})", "quotaExceeded: quota"},
        {R"({"message":"AccessDenied"})", "AccessDenied"},
        {R"({"errors":[{"code":"InvalidParameterValue","message":"bad tag"}]})", "InvalidParameterValue: bad tag"},
        {R"({"error":"invalid_client"})", "invalid_client"},
        {R"([1,2])", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(serviceErrorText(QJsonDocument::fromJson(c.json)), QString::fromUtf8(c.text)) << c.json;
    EXPECT_TRUE(hasErrorCode(QJsonDocument::fromJson(cases[2].json), QStringLiteral("quotaexceeded")));
    EXPECT_FALSE(hasErrorCode(QJsonDocument::fromJson(cases[0].json), QStringLiteral("quotaExceeded")));
}

} // namespace
