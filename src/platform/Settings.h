#pragma once
// The program's settings: one optional INI file, every key with a default.
// Tests build a Settings value in code and point every host at their own servers.
// Every value is read as the user wrote it (readSettingText) and checked by the one
// check of a key's value (settingValueProblem), which a preferences window uses too.
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class QSettings;

namespace vellumar {

struct Settings {
    // paths/working_folder: where every working file lives.
    QString workingFolder;
    // text/codepage: the code page of the working files; empty means the locale's.
    QString codePage;
    // network/timeout_s
    int networkTimeoutSeconds = 60;
    // network/allow_plain_http_login: a login password may go over plain http to a host
    // that is not this computer (for a blog without https).
    bool allowPlainHttpLogin = false;

    // services/*
    QString fc2Domain = QStringLiteral("blog.fc2.com");
    QString dtiDomain = QStringLiteral("dtiblog.com");
    QString feedCheckUrl; // empty: the feed check is not configured
    QString feedPingUrl;
    QString yahooBlogSearch = QStringLiteral("http://blog-search.yahoo.co.jp/rss");
    QString amazonEndpoint = QStringLiteral("http://ecs.amazonaws.jp/onca/xml");
    QString rakutenEndpoint = QStringLiteral("http://api.rakuten.co.jp/rws/1.11/rest");
    QString youtubeHome = QStringLiteral("http://jp.youtube.com/");
    QString seesaaAccount = QStringLiteral("https://ssl.seesaa.jp");
    QString seesaaBlog = QStringLiteral("http://blog.seesaa.jp");

    // ids/*
    QString amazonSubscriptionId = QStringLiteral("1KQ7M4RZ8WX2BN6TJ3HD");
    QString amazonAssociateTag = QStringLiteral("4821kqt-22");
    QString rakutenDeveloperId = QStringLiteral("7e2c90d4a1f6b38e5d0c47a9b2e61f08");
    QString rakutenAffiliateId = QStringLiteral("5b17c09a.4e2d86f3.5b17c09c.9f03a7d2");

    // The current ways of the content sources. sources/*: which way; empty means the
    // current way when its credential is set, else the specified one (see SourceWays.h).
    QString rakutenSource;  // sources/rakuten: rws | ichiba
    QString amazonSource;   // sources/amazon: ecs | creators
    QString youtubeSource;  // sources/youtube: page | data-api
    // Rakuten's new platform: ids/rakuten_application_id, ids/rakuten_access_key (a
    // secret), ids/rakuten_app_url (sent as Origin and Referer).
    QString rakutenApplicationId;
    QString rakutenAccessKey;
    QString rakutenAppUrl;
    QString rakutenIchibaEndpoint = QStringLiteral("https://openapi.rakuten.co.jp/ichibams/api/IchibaItem/Search/20220601");
    // services/rakuten_interval_ms: the least time between two calls of one process.
    int rakutenIntervalMs = 1000;
    // The Creators API credential: ids/amazon_credential_id, ids/amazon_credential_secret
    // (a secret), ids/amazon_credential_version (chooses the token service).
    QString amazonCredentialId;
    QString amazonCredentialSecret;
    QString amazonCredentialVersion = QStringLiteral("2.3");
    QString amazonTokenEndpoint; // services/amazon_token_endpoint; empty: by version
    QString amazonCreatorsEndpoint = QStringLiteral("https://creatorsapi.amazon");
    QString amazonMarketplace = QStringLiteral("www.amazon.co.jp");
    // YouTube: ids/youtube_api_key (a secret), services/youtube_oembed,
    // services/youtube_data_api (the Data API v3 search address).
    QString youtubeApiKey;
    QString youtubeOEmbed = QStringLiteral("https://www.youtube.com/oembed");
    QString youtubeDataApi = QStringLiteral("https://www.googleapis.com/youtube/v3/search");
    // services/blog_search_template: a feed address with {keyword}; set, the blog-search
    // block reads it instead of services/yahoo_blog_search.
    QString blogSearchTemplate;

    // browser/*: empty paths mean "find on PATH" (Debian's chromium binary first).
    QString chromiumPath;
    enum class Headless { Auto, Always };
    Headless headless = Headless::Auto;
    // browser/host_resolver_rules: passed to Chromium as --host-resolver-rules when set
    // (tests keep every page on loopback with it).
    QString hostResolverRules;

    // browser/call_timeout_s: how long one browser command may take (a page stuck in a
    // script fails the run instead of hanging it).
    int browserCallTimeoutSeconds = 180;

    // pauses/*
    int endPauseMs = 10000;
    int seesaaSubmitPauseMs = 40000;

    // ui/language: "ja" (the default) or "en" for the program's own messages.
    QString uiLanguage = QStringLiteral("ja");

    // autopost/*: what a saved row lacks when the auto-poster publishes it.
    bool autopostAmazon = false;
    bool autopostRakuten = false;
    int autopostIntervalSeconds = 0;

    // The defaults, with the working folder set to the per-user data folder.
    static Settings defaults();
    bool operator==(const Settings &) const = default;

    // Reads the settings file; keys missing from it keep their defaults. Throws FileError
    // naming every key whose value cannot be used (settingValueProblem), with the file.
    // A secret (SecretSettingKeys()) that the file leaves empty is asked of secret, when
    // given, by its INI key (the desktop keyring: SecretSettings.h).
    static Settings load(const QString &iniPath = defaultFilePath(),
                         const std::function<QString(const QString &key)> &secret = {});
    // ui/language of the settings file as written ("ja" when missing), read alone so that
    // a start installs the language before load() words its messages.
    static QString readLanguage(const QString &iniPath = defaultFilePath());
    // $XDG_CONFIG_HOME/vellumar/vellumar.ini
    static QString defaultFilePath();
    // $XDG_DATA_HOME/vellumar
    static QString defaultWorkingFolder();
};

// The text of key ("group/name") as the user wrote it in the file: commas and the blanks
// beside them kept (QSettings alone would read such a value as a list), quotes and
// backslash escapes as QSettings reads them, a ';' outside double quotes beginning a
// comment. Nothing when the file lacks the key.
std::optional<QString> readSettingText(const QSettings &ini, const QString &key);

// The whole numbers a numeric key takes, in its unit (seconds or milliseconds).
struct SettingRange {
    qint64 minimum = 0;
    qint64 maximum = 0;
};
// Nothing for a key that is not a number.
std::optional<SettingRange> settingRange(QStringView key);

// Whether text can be the value of key: nothing when it can, else a message naming the
// key, the value and what the key takes (a number's range, a code page this system
// knows, true or false, auto or always). Keys it does not know take any text.
std::optional<QString> settingValueProblem(const QString &key, const QString &text);

} // namespace vellumar
