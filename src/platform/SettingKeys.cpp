#include "platform/SettingKeys.h"

#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace vellumar {
namespace {

QString translated(const char *text) { return QCoreApplication::translate("SettingKeys", text); }

using K = SettingKind;
using T = SettingTab;

// The sections of the tabs.
const char *const files = QT_TRANSLATE_NOOP("SettingKeys", "Files and text");
const char *const messages = QT_TRANSLATE_NOOP("SettingKeys", "Messages and network");
const char *const blogSearch = QT_TRANSLATE_NOOP("SettingKeys", "Blog search and feed check");
const char *const amazon = QT_TRANSLATE_NOOP("SettingKeys", "Amazon");
const char *const rakuten = QT_TRANSLATE_NOOP("SettingKeys", "楽天");
const char *const youTube = QT_TRANSLATE_NOOP("SettingKeys", "YouTube");
const char *const blogs = QT_TRANSLATE_NOOP("SettingKeys", "Blog services");
const char *const browser = QT_TRANSLATE_NOOP("SettingKeys", "Browser");
const char *const pauses = QT_TRANSLATE_NOOP("SettingKeys", "Pauses");
const char *const autoPost = QT_TRANSLATE_NOOP("SettingKeys", "Auto-posting");

const QList<SettingKey> table = {
    // 全般
    {"paths/working_folder", T::General, files, K::Folder, QT_TRANSLATE_NOOP("SettingKeys", "Working folder"),
     QT_TRANSLATE_NOOP("SettingKeys", "The folder of the working files: the fetched blocks, the response dumps, wp.csv and the auto-posting "
       "journal. It is made readable by you only."),
     "", QT_TRANSLATE_NOOP("SettingKeys", "the per-user data folder")},
    {"text/codepage", T::General, files, K::CodePage, QT_TRANSLATE_NOOP("SettingKeys", "Code page"),
     QT_TRANSLATE_NOOP("SettingKeys", "The code page of the working files, such as UTF-8 or CP932 (CP932 makes them byte-compatible with the "
       "Windows tool). Empty: the locale's character set."),
     "", QT_TRANSLATE_NOOP("SettingKeys", "the locale's character set")},
    {"ui/language", T::General, messages, K::Choice, QT_TRANSLATE_NOOP("SettingKeys", "Language"),
     QT_TRANSLATE_NOOP("SettingKeys", "The language of the program's own messages: ja (Japanese) or en (English)."), "ja", nullptr,
     "ja|en"},
    {"network/timeout_s", T::General, messages, K::Number, QT_TRANSLATE_NOOP("SettingKeys", "Time-out (seconds)"),
     QT_TRANSLATE_NOOP("SettingKeys", "How long one HTTP request may take, in seconds."), "60"},
    {"network/allow_plain_http_login", T::General, messages, K::Switch, QT_TRANSLATE_NOOP("SettingKeys", "Logins over plain http"),
     QT_TRANSLATE_NOOP("SettingKeys", "true: a login or password may be sent over plain http to a host other than this computer. Keep it "
       "false unless the blog offers no https."),
     "false"},

    // 取得元
    {"services/blog_search_template", T::Sources, blogSearch, K::Template, QT_TRANSLATE_NOOP("SettingKeys", "Blog search feed"),
     QT_TRANSLATE_NOOP("SettingKeys", "A feed address with {keyword} in it, such as https://b.hatena.ne.jp/q/{keyword}?mode=rss&sort=recent. "
       "When set, the blog-search block reads this feed. Such feeds are unofficial."),
     ""},
    {"services/yahoo_blog_search", T::Sources, blogSearch, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Yahoo blog search"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the Yahoo blog search, used when no blog search feed is set."),
     "http://blog-search.yahoo.co.jp/rss"},
    {"services/feed_check_url", T::Sources, blogSearch, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Feed check: RSS"),
     QT_TRANSLATE_NOOP("SettingKeys", "The RSS address of the feed check. Empty: no feed check; the blocks always join the article."), ""},
    {"services/feed_ping_url", T::Sources, blogSearch, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Feed check: RDF"),
     QT_TRANSLATE_NOOP("SettingKeys", "The RDF address requested before the feed check."), ""},

    {"sources/amazon", T::Sources, amazon, K::Choice, QT_TRANSLATE_NOOP("SettingKeys", "Way"),
     QT_TRANSLATE_NOOP("SettingKeys", "creators: the Amazon Creators API; ecs: the old product advertising request. Empty: creators when a "
       "credential id is set, else ecs."),
     "", QT_TRANSLATE_NOOP("SettingKeys", "creators with a credential id, else ecs"), "creators|ecs"},
    {"ids/amazon_associate_tag", T::Sources, amazon, K::Text, QT_TRANSLATE_NOOP("SettingKeys", "Associate tag"),
     QT_TRANSLATE_NOOP("SettingKeys", "Your Amazon associate tag, used when the editor's アソシエイト box is empty and always by auto-posting. "
       "Empty: the program's built-in tag, which earns you nothing."),
     "4821kqt-22"},
    {"ids/amazon_credential_id", T::Sources, amazon, K::Text, QT_TRANSLATE_NOOP("SettingKeys", "Credential id"),
     QT_TRANSLATE_NOOP("SettingKeys", "The credential id of the Creators API (Associates Central, Tools, Creators API)."), ""},
    {"ids/amazon_credential_secret", T::Sources, amazon, K::Secret, QT_TRANSLATE_NOOP("SettingKeys", "Credential secret"),
     QT_TRANSLATE_NOOP("SettingKeys", "The credential secret of the Creators API. Kept in the desktop keyring, not in the settings file."), ""},
    {"ids/amazon_credential_version", T::Sources, amazon, K::Choice, QT_TRANSLATE_NOOP("SettingKeys", "Credential version"),
     QT_TRANSLATE_NOOP("SettingKeys", "The version of the credential; it chooses the token service."), "2.3", nullptr,
     "2.1|2.2|2.3|3.1|3.2|3.3"},
    {"services/amazon_token_endpoint", T::Sources, amazon, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Token service"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address that gives the Creators API its tokens. Empty: the one of the credential version."), "",
     QT_TRANSLATE_NOOP("SettingKeys", "the credential version's")},
    {"services/amazon_creators_endpoint", T::Sources, amazon, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Creators API"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the Creators API."), "https://creatorsapi.amazon"},
    {"services/amazon_marketplace", T::Sources, amazon, K::Domain, QT_TRANSLATE_NOOP("SettingKeys", "Marketplace"),
     QT_TRANSLATE_NOOP("SettingKeys", "The Amazon store the products come from."), "www.amazon.co.jp"},
    {"ids/amazon_subscription_id", T::Sources, amazon, K::Text, QT_TRANSLATE_NOOP("SettingKeys", "Subscription id (old way)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The subscription id of the old product advertising request (ecs)."), "1KQ7M4RZ8WX2BN6TJ3HD"},
    {"services/amazon_endpoint", T::Sources, amazon, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Item search (old way)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the old product advertising request (ecs)."), "http://ecs.amazonaws.jp/onca/xml"},

    {"sources/rakuten", T::Sources, rakuten, K::Choice, QT_TRANSLATE_NOOP("SettingKeys", "Way"),
     QT_TRANSLATE_NOOP("SettingKeys", "ichiba: the current Ichiba item search; rws: the old Web Service request. Empty: ichiba when an access "
       "key is set, else rws."),
     "", QT_TRANSLATE_NOOP("SettingKeys", "ichiba with an access key, else rws"), "ichiba|rws"},
    {"ids/rakuten_affiliate_id", T::Sources, rakuten, K::Text, QT_TRANSLATE_NOOP("SettingKeys", "Affiliate id"),
     QT_TRANSLATE_NOOP("SettingKeys", "Your 楽天 affiliate id, used when the editor's 楽天アフィリエイト box is empty and always by "
       "auto-posting. Empty: the program's built-in id, which earns you nothing."),
     "5b17c09a.4e2d86f3.5b17c09c.9f03a7d2"},
    {"ids/rakuten_application_id", T::Sources, rakuten, K::Text, QT_TRANSLATE_NOOP("SettingKeys", "Application id"),
     QT_TRANSLATE_NOOP("SettingKeys", "The application id of your app on 楽天's new platform."), ""},
    {"ids/rakuten_access_key", T::Sources, rakuten, K::Secret, QT_TRANSLATE_NOOP("SettingKeys", "Access key"),
     QT_TRANSLATE_NOOP("SettingKeys", "The access key of your app on 楽天's new platform. Kept in the desktop keyring, not in the settings "
       "file."),
     ""},
    {"ids/rakuten_app_url", T::Sources, rakuten, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "App address"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address registered with your app; 楽天 refuses calls without it."), ""},
    {"services/rakuten_ichiba_endpoint", T::Sources, rakuten, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Ichiba item search"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the Ichiba item search; its version is part of it."),
     "https://openapi.rakuten.co.jp/ichibams/api/IchibaItem/Search/20220601"},
    {"services/rakuten_interval_ms", T::Sources, rakuten, K::Number, QT_TRANSLATE_NOOP("SettingKeys", "Least time between calls (ms)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The least time between two calls of the Ichiba item search from one run, in milliseconds (楽天 "
       "allows one call a second)."),
     "1000"},
    {"ids/rakuten_developer_id", T::Sources, rakuten, K::Text, QT_TRANSLATE_NOOP("SettingKeys", "Developer id (old way)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The developer id of the old Web Service request (rws)."), "7e2c90d4a1f6b38e5d0c47a9b2e61f08"},
    {"services/rakuten_endpoint", T::Sources, rakuten, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Item search (old way)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the old Web Service request (rws)."), "http://api.rakuten.co.jp/rws/1.11/rest"},

    {"sources/youtube", T::Sources, youTube, K::Choice, QT_TRANSLATE_NOOP("SettingKeys", "Way"),
     QT_TRANSLATE_NOOP("SettingKeys", "data-api: the YouTube Data API with your key; page: the old page lookup in a browser. Empty: data-api "
       "when a key is set, else page."),
     "", QT_TRANSLATE_NOOP("SettingKeys", "data-api with a key, else page"), "data-api|page"},
    {"ids/youtube_api_key", T::Sources, youTube, K::Secret, QT_TRANSLATE_NOOP("SettingKeys", "API key"),
     QT_TRANSLATE_NOOP("SettingKeys", "Your YouTube Data API key. Kept in the desktop keyring, not in the settings file."), ""},
    {"services/youtube_data_api", T::Sources, youTube, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Data API search"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the YouTube Data API v3 search."),
     "https://www.googleapis.com/youtube/v3/search"},
    {"services/youtube_oembed", T::Sources, youTube, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "oEmbed"),
     QT_TRANSLATE_NOOP("SettingKeys", "The oEmbed address that turns a typed video address into its embed code."),
     "https://www.youtube.com/oembed"},
    {"services/youtube_home", T::Sources, youTube, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Home page (old way)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The YouTube page of the old lookup in a browser."), "http://jp.youtube.com/"},

    // 投稿先
    {"services/fc2_domain", T::Publishing, blogs, K::Domain, QT_TRANSLATE_NOOP("SettingKeys", "FC2 domain"),
     QT_TRANSLATE_NOOP("SettingKeys", "An endpoint address holding this domain goes to FC2."), "blog.fc2.com"},
    {"services/dti_domain", T::Publishing, blogs, K::Domain, QT_TRANSLATE_NOOP("SettingKeys", "DTI blog domain"),
     QT_TRANSLATE_NOOP("SettingKeys", "An endpoint address holding this domain goes to DTI blog."), "dtiblog.com"},
    {"services/seesaa_account", T::Publishing, blogs, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Seesaa account"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the Seesaa account service."), "https://ssl.seesaa.jp"},
    {"services/seesaa_blog", T::Publishing, blogs, K::Address, QT_TRANSLATE_NOOP("SettingKeys", "Seesaa blog"),
     QT_TRANSLATE_NOOP("SettingKeys", "The address of the Seesaa blog service."), "http://blog.seesaa.jp"},
    {"browser/chromium", T::Publishing, browser, K::Program, QT_TRANSLATE_NOOP("SettingKeys", "Chromium"),
     QT_TRANSLATE_NOOP("SettingKeys", "The Chromium program the browser publishers drive. Empty: Debian's Chromium."), "",
     QT_TRANSLATE_NOOP("SettingKeys", "/usr/lib/chromium/chromium, else chromium on PATH")},
    {"browser/headless", T::Publishing, browser, K::Choice, QT_TRANSLATE_NOOP("SettingKeys", "Headless"),
     QT_TRANSLATE_NOOP("SettingKeys", "auto: the publishers' browsers are visible when there is a display; always: every browser runs "
       "hidden."),
     "auto", nullptr, "auto|always"},
    {"browser/host_resolver_rules", T::Publishing, browser, K::Text, QT_TRANSLATE_NOOP("SettingKeys", "Host rules"),
     QT_TRANSLATE_NOOP("SettingKeys", "When set, passed to Chromium as --host-resolver-rules (commas included)."), ""},
    {"browser/call_timeout_s", T::Publishing, browser, K::Number, QT_TRANSLATE_NOOP("SettingKeys", "Browser command time-out (seconds)"),
     QT_TRANSLATE_NOOP("SettingKeys", "How long one browser command may take, in seconds; a page stuck in a script fails the run after "
       "this long instead of hanging it."),
     "180"},
    {"pauses/end_ms", T::Publishing, pauses, K::Number, QT_TRANSLATE_NOOP("SettingKeys", "End pause (ms)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The pause at the end of every browser publish and YouTube page lookup, in milliseconds."), "10000",},
    {"pauses/seesaa_submit_ms", T::Publishing, pauses, K::Number, QT_TRANSLATE_NOOP("SettingKeys", "Seesaa submit pause (ms)"),
     QT_TRANSLATE_NOOP("SettingKeys", "The pause after the Seesaa article is submitted, in milliseconds."), "40000"},

    // 自動投稿
    {"autopost/amazon", T::AutoPost, autoPost, K::Switch, QT_TRANSLATE_NOOP("SettingKeys", "Amazon block"),
     QT_TRANSLATE_NOOP("SettingKeys", "Auto-posting adds the Amazon block to each row's article (with the associate tag of the 取得元 tab)."),
     "false"},
    {"autopost/rakuten", T::AutoPost, autoPost, K::Switch, QT_TRANSLATE_NOOP("SettingKeys", "楽天 block"),
     QT_TRANSLATE_NOOP("SettingKeys", "Auto-posting adds the 楽天 block to each row's article (with the affiliate id of the 取得元 tab)."),
     "false"},
    {"autopost/interval_s", T::AutoPost, autoPost, K::Number, QT_TRANSLATE_NOOP("SettingKeys", "Interval (seconds)"),
     QT_TRANSLATE_NOOP("SettingKeys", "Seconds to wait between two rows of an auto-posting run."), "0"},
};

QString fieldName(const SettingKey &key)
{
    return QCoreApplication::translate("SettingKeys", "\"%1\" (%2)").arg(key.translatedCaption(), QLatin1String(key.key));
}

QString addressProblem(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    if (value.trimmed() != value || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QCoreApplication::translate("SettingKeys", "an address beginning with http:// or https:// and a host, such as https://example.com/");
    return {};
}

// Whether the folder passes the start's check of the working folder (PrepareWorkingFolder,
// which changes nothing of an existing folder); a missing one must be creatable in the
// nearest folder above. Empty when it can be used, else the whole message.
QString folderProblem(const QString &value)
{
    if (!QDir::isAbsolutePath(value))
        return QCoreApplication::translate("SettingKeys", "a folder given from the root, such as /home/you/vellumar");
    const QString folder = QDir::cleanPath(value);
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) {
        try {
            PrepareWorkingFolder(folder);
        } catch (const FileError &e) {
            return e.message();
        }
        return {};
    }
    QString above = QFileInfo(folder).absolutePath();
    while (!QFileInfo::exists(above) && above != QLatin1String("/"))
        above = QFileInfo(above).absolutePath();
    if (!QFileInfo(above).isDir() || ::access(QFile::encodeName(above).constData(), W_OK | X_OK) != 0)
        return QCoreApplication::translate("SettingKeys", "a folder that can be created (you may not write to \"%1\")").arg(above);
    return {};
}

QString programProblem(const QString &value)
{
    if (value.contains(QLatin1Char('/'))) {
        const QFileInfo file(value);
        if (!QDir::isAbsolutePath(value) || !file.isFile() || !file.isExecutable())
            return QCoreApplication::translate("SettingKeys", "a program file that exists and may be run, given from the root, or a program name on PATH");
        return {};
    }
    if (QStandardPaths::findExecutable(value).isEmpty())
        return QCoreApplication::translate("SettingKeys", "a program name found on PATH, or a program file given from the root (\"%1\" is not on PATH)").arg(value);
    return {};
}

QString kindProblem(const SettingKey &key, const QString &value)
{
    switch (key.kind) {
    case K::Text:
    case K::Secret:
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return QCoreApplication::translate("SettingKeys", "one line of text");
        return {};
    case K::Number:
        // The settings reader's own check.
        return settingValueProblem(QLatin1String(key.key), value).value_or(QString());
    case K::Switch:
        if (value != QLatin1String("true") && value != QLatin1String("false"))
            return QCoreApplication::translate("SettingKeys", "true or false");
        return {};
    case K::Choice:
        if (!key.choiceList().contains(value))
            return QCoreApplication::translate("SettingKeys", "one of: %1").arg(key.choiceList().join(QStringLiteral(", ")));
        return {};
    case K::Address:
        return addressProblem(value);
    case K::Template:
        if (!value.contains(QLatin1String("{keyword}")))
            return QCoreApplication::translate("SettingKeys", "an address holding {keyword} where the keyword goes");
        return addressProblem(QString(value).replace(QLatin1String("{keyword}"), QLatin1String("keyword")));
    case K::Domain:
        if (value.contains(QLatin1Char(' ')) || value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\t')))
            return QCoreApplication::translate("SettingKeys", "a domain such as example.com, without blanks, scheme or path");
        return {};
    case K::CodePage:
        return settingValueProblem(QLatin1String(key.key), value).value_or(QString());
    case K::Folder:
        return folderProblem(value);
    case K::Program:
        return programProblem(value);
    }
    return {};
}

} // namespace

QString SettingKey::translatedCaption() const { return translated(caption); }
QString SettingKey::translatedTooltip() const { return translated(tooltip); }
QString SettingKey::translatedSection() const { return translated(section); }

QString SettingKey::placeholder() const
{
    if (defaultNote)
        return translated(defaultNote);
    if (!*defaultValue)
        return QCoreApplication::translate("SettingKeys", "(none)");
    return QString::fromUtf8(defaultValue);
}

QStringList SettingKey::choiceList() const
{
    return QString::fromLatin1(choices).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

const QList<SettingKey> &SettingKeys() { return table; }

const SettingKey *FindSettingKey(const QString &key)
{
    for (const SettingKey &k : table) {
        if (key == QLatin1String(k.key))
            return &k;
    }
    return nullptr;
}

QStringList SecretSettingKeys()
{
    QStringList keys;
    for (const SettingKey &k : table) {
        if (k.isSecret())
            keys << QLatin1String(k.key);
    }
    return keys;
}

QString SettingTabCaption(SettingTab tab)
{
    switch (tab) {
    case T::General: return QCoreApplication::translate("SettingKeys", "General");
    case T::Sources: return QCoreApplication::translate("SettingKeys", "Sources");
    case T::Publishing: return QCoreApplication::translate("SettingKeys", "Publishing");
    case T::AutoPost: return QCoreApplication::translate("SettingKeys", "Auto-posting");
    }
    return {};
}

QString CheckSettingValue(const SettingKey &key, const QString &value)
{
    if (value.isEmpty())
        return {};
    // The settings reader's check comes first: what it refuses would stop every command.
    if (const std::optional<QString> problem = settingValueProblem(QLatin1String(key.key), value))
        return QCoreApplication::translate("SettingKeys", "The field %1: %2").arg(fieldName(key), *problem);
    const QString takes = kindProblem(key, value);
    if (takes.isEmpty())
        return {};
    // A whole message of the start's folder check names the folder itself.
    if (key.kind == K::Folder && QDir::isAbsolutePath(value) && QFileInfo::exists(QDir::cleanPath(value)))
        return QCoreApplication::translate("SettingKeys", "The field %1: %2").arg(fieldName(key), takes);
    return QCoreApplication::translate("SettingKeys", "The field %1 cannot take \"%2\": it takes %3.")
        .arg(fieldName(key), key.isSecret() ? QCoreApplication::translate("SettingKeys", "(hidden)") : value, takes);
}

} // namespace vellumar
