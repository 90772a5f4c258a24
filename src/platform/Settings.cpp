#include "platform/Settings.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/SettingKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace vellumar {
namespace {

QString xdgFolder(const char *variable, const char *fallbackBelowHome)
{
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return set;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The raw value of key in the INI file: the bytes after "name=" in the key's section, up
// to a ';' outside double quotes (a comment). The last line wins, as in QSettings.
std::optional<QByteArray> rawIniValue(const QString &fileName, const QString &key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    const QByteArray group = slash < 0 ? QByteArrayLiteral("General") : key.left(slash).toUtf8();
    const QByteArray name = key.mid(slash + 1).toUtf8();
    std::optional<QByteArray> found;
    QByteArray section = QByteArrayLiteral("General");
    for (const QByteArray &rawLine : file.readAll().split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || section != group || line.left(equals).trimmed() != name)
            continue;
        QByteArray value;
        bool quoted = false;
        for (qsizetype i = equals + 1; i < line.size(); ++i) {
            const char c = line.at(i);
            if (c == ';' && !quoted)
                break;
            if (c == '"')
                quoted = !quoted;
            value.append(c);
            if (c == '\\' && i + 1 < line.size())
                value.append(line.at(++i));
        }
        found = value;
    }
    return found;
}

// The raw value cut at its commas outside double quotes, where QSettings cuts it into a
// list.
QList<QByteArray> rawListItems(const QByteArray &raw)
{
    QList<QByteArray> items(1);
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == ',' && !quoted) {
            items.append(QByteArray());
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        items.last().append(c);
        if (c == '\\' && i + 1 < raw.size())
            items.last().append(raw.at(++i));
    }
    return items;
}

qsizetype leadingBlanks(const QByteArray &text)
{
    qsizetype n = 0;
    while (n < text.size() && isBlank(text.at(n)))
        ++n;
    return n;
}

qsizetype trailingBlanks(const QByteArray &text)
{
    qsizetype n = 0;
    while (n < text.size() && isBlank(text.at(text.size() - 1 - n)))
        ++n;
    return n;
}

// The items QSettings read joined again with what stood between them in the file: the
// blanks it dropped before and after each comma, and the comma.
std::optional<QString> joinedAsWritten(const QStringList &items, const QByteArray &raw)
{
    const QList<QByteArray> rawItems = rawListItems(raw);
    if (rawItems.size() != items.size())
        return std::nullopt;
    QString text = items.first();
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QByteArray &previous = rawItems.at(i - 1);
        const QByteArray before = previous.right(trailingBlanks(previous));
        const QByteArray after = rawItems.at(i).left(leadingBlanks(rawItems.at(i)));
        text += QString::fromLatin1(before) + QLatin1Char(',') + QString::fromLatin1(after) + items.at(i);
    }
    return text;
}

enum class Kind { Number, Switch, Headless, CodePage };

struct KeyRule {
    const char *key;
    Kind kind;
    SettingRange range; // numbers only
};

// The keys whose values are more than any text.
constexpr KeyRule keyRules[] = {
    {"network/timeout_s", Kind::Number, {1, 3600}},
    {"browser/call_timeout_s", Kind::Number, {1, 3600}},
    {"pauses/end_ms", Kind::Number, {0, 600000}},
    {"pauses/seesaa_submit_ms", Kind::Number, {0, 600000}},
    {"autopost/interval_s", Kind::Number, {0, 86400}},
    {"services/rakuten_interval_ms", Kind::Number, {0, 60000}},
    {"autopost/amazon", Kind::Switch, {}},
    {"autopost/rakuten", Kind::Switch, {}},
    {"browser/headless", Kind::Headless, {}},
    {"text/codepage", Kind::CodePage, {}},
};

const KeyRule *ruleOf(QStringView key)
{
    for (const KeyRule &rule : keyRules)
        if (key == QLatin1String(rule.key))
            return &rule;
    return nullptr;
}

std::optional<bool> switchValue(const QString &text)
{
    const QString v = text.trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
        return false;
    return std::nullopt;
}

std::optional<qint64> numberValue(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

std::optional<QString> readSettingText(const QSettings &ini, const QString &key)
{
    if (!ini.contains(key))
        return std::nullopt;
    const QVariant value = ini.value(key);
    if (value.typeId() != QMetaType::QStringList)
        return value.toString();
    const QStringList items = value.toStringList();
    if (const std::optional<QByteArray> raw = rawIniValue(ini.fileName(), key))
        if (const std::optional<QString> text = joinedAsWritten(items, *raw))
            return text;
    return items.join(QLatin1Char(','));
}

std::optional<SettingRange> settingRange(QStringView key)
{
    const KeyRule *rule = ruleOf(key);
    if (!rule || rule->kind != Kind::Number)
        return std::nullopt;
    return rule->range;
}

std::optional<QString> settingValueProblem(const QString &key, const QString &text)
{
    const KeyRule *rule = ruleOf(key);
    // An empty value leaves the default, as a missing key does.
    if (!rule || text.trimmed().isEmpty())
        return std::nullopt;
    switch (rule->kind) {
    case Kind::Number: {
        const std::optional<qint64> number = numberValue(text);
        if (number && *number >= rule->range.minimum && *number <= rule->range.maximum)
            return std::nullopt;
        return QCoreApplication::translate("Settings", "The setting \"%1\" is \"%2\"; it takes a whole number from %3 to %4.")
            .arg(key, text)
            .arg(rule->range.minimum)
            .arg(rule->range.maximum);
    }
    case Kind::Switch:
        if (switchValue(text))
            return std::nullopt;
        return QCoreApplication::translate("Settings", "The setting \"%1\" is \"%2\"; it takes true or false.").arg(key, text);
    case Kind::Headless: {
        const QString v = text.trimmed();
        if (v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0
            || v.compare(QLatin1String("always"), Qt::CaseInsensitive) == 0)
            return std::nullopt;
        return QCoreApplication::translate("Settings", "The setting \"%1\" is \"%2\"; it takes auto or always.").arg(key, text);
    }
    case Kind::CodePage:
        try {
            CodePage probe(text);
            return std::nullopt;
        } catch (const Error &) {
            return QCoreApplication::translate("Settings",
                                               "The setting \"%1\" names the code page \"%2\", which this system does "
                                               "not know; it takes a name that \"iconv -l\" lists, such as UTF-8 or CP932.")
                .arg(key, text);
        }
    }
    return std::nullopt;
}

QString Settings::defaultFilePath()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/vellumar/vellumar.ini");
}

QString Settings::defaultWorkingFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/vellumar");
}

Settings Settings::defaults()
{
    Settings s;
    s.workingFolder = defaultWorkingFolder();
    return s;
}

QString Settings::readLanguage(const QString &iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    return readSettingText(ini, QStringLiteral("ui/language")).value_or(defaults().uiLanguage);
}

namespace {

// The keys of the INI file and the settings they set.
const std::pair<const char *, QString Settings::*> kTextKeys[] = {
    {"paths/working_folder", &Settings::workingFolder},
    {"text/codepage", &Settings::codePage},
    {"services/fc2_domain", &Settings::fc2Domain},
    {"services/dti_domain", &Settings::dtiDomain},
    {"services/feed_check_url", &Settings::feedCheckUrl},
    {"services/feed_ping_url", &Settings::feedPingUrl},
    {"services/yahoo_blog_search", &Settings::yahooBlogSearch},
    {"services/amazon_endpoint", &Settings::amazonEndpoint},
    {"services/rakuten_endpoint", &Settings::rakutenEndpoint},
    {"services/youtube_home", &Settings::youtubeHome},
    {"services/seesaa_account", &Settings::seesaaAccount},
    {"services/seesaa_blog", &Settings::seesaaBlog},
    {"ids/amazon_subscription_id", &Settings::amazonSubscriptionId},
    {"ids/amazon_associate_tag", &Settings::amazonAssociateTag},
    {"ids/rakuten_developer_id", &Settings::rakutenDeveloperId},
    {"ids/rakuten_affiliate_id", &Settings::rakutenAffiliateId},
    {"sources/rakuten", &Settings::rakutenSource},
    {"sources/amazon", &Settings::amazonSource},
    {"sources/youtube", &Settings::youtubeSource},
    {"ids/rakuten_application_id", &Settings::rakutenApplicationId},
    {"ids/rakuten_access_key", &Settings::rakutenAccessKey},
    {"ids/rakuten_app_url", &Settings::rakutenAppUrl},
    {"services/rakuten_ichiba_endpoint", &Settings::rakutenIchibaEndpoint},
    {"ids/amazon_credential_id", &Settings::amazonCredentialId},
    {"ids/amazon_credential_secret", &Settings::amazonCredentialSecret},
    {"ids/amazon_credential_version", &Settings::amazonCredentialVersion},
    {"services/amazon_token_endpoint", &Settings::amazonTokenEndpoint},
    {"services/amazon_creators_endpoint", &Settings::amazonCreatorsEndpoint},
    {"services/amazon_marketplace", &Settings::amazonMarketplace},
    {"ids/youtube_api_key", &Settings::youtubeApiKey},
    {"services/youtube_oembed", &Settings::youtubeOEmbed},
    {"services/youtube_data_api", &Settings::youtubeDataApi},
    {"services/blog_search_template", &Settings::blogSearchTemplate},
    {"browser/chromium", &Settings::chromiumPath},
    {"browser/host_resolver_rules", &Settings::hostResolverRules},
    {"ui/language", &Settings::uiLanguage},
};
const std::pair<const char *, int Settings::*> kNumberKeys[] = {
    {"network/timeout_s", &Settings::networkTimeoutSeconds},
    {"browser/call_timeout_s", &Settings::browserCallTimeoutSeconds},
    {"pauses/end_ms", &Settings::endPauseMs},
    {"pauses/seesaa_submit_ms", &Settings::seesaaSubmitPauseMs},
    {"autopost/interval_s", &Settings::autopostIntervalSeconds},
    {"services/rakuten_interval_ms", &Settings::rakutenIntervalMs},
};
const std::pair<const char *, bool Settings::*> kSwitchKeys[] = {
    {"autopost/amazon", &Settings::autopostAmazon},
    {"autopost/rakuten", &Settings::autopostRakuten},
    {"network/allow_plain_http_login", &Settings::allowPlainHttpLogin},
};

} // namespace

Settings Settings::load(const QString &iniPath, const std::function<QString(const QString &key)> &secret)
{
    Settings s = defaults();
    const QSettings ini(iniPath, QSettings::IniFormat);
    // A missing key leaves the default, and so does an empty value of a key that is not
    // a text.
    QStringList problems;
    // The key's text when it is set and can be used; a problem is noted otherwise.
    auto usable = [&](const char *name) -> std::optional<QString> {
        const QString key = QLatin1String(name);
        const std::optional<QString> text = readSettingText(ini, key);
        if (!text)
            return std::nullopt;
        if (const std::optional<QString> problem = settingValueProblem(key, *text)) {
            problems.append(*problem);
            return std::nullopt;
        }
        return text;
    };
    const QStringList secrets = SecretSettingKeys();
    for (const auto &[key, member] : kTextKeys) {
        if (const std::optional<QString> text = usable(key))
            s.*member = *text;
        if (secret && (s.*member).isEmpty() && secrets.contains(QLatin1String(key)))
            s.*member = secret(QLatin1String(key));
    }
    // Numbers and switches were checked by settingValueProblem, so they convert.
    for (const auto &[key, member] : kNumberKeys)
        if (const std::optional<QString> text = usable(key); text && !text->trimmed().isEmpty())
            s.*member = static_cast<int>(*numberValue(*text));
    for (const auto &[key, member] : kSwitchKeys)
        if (const std::optional<QString> text = usable(key); text && !text->trimmed().isEmpty())
            s.*member = *switchValue(*text);
    if (const std::optional<QString> headless = usable("browser/headless"))
        if (headless->trimmed().compare(QLatin1String("always"), Qt::CaseInsensitive) == 0)
            s.headless = Headless::Always;

    if (!problems.isEmpty())
        throw FileError(QCoreApplication::translate("Settings", "The settings file %1 could not be used.").arg(iniPath),
                        problems.join(QLatin1Char('\n')) + QLatin1Char('\n')
                            + QCoreApplication::translate("Settings", "Correct these values, or remove their keys to use the defaults."));
    return s;
}

} // namespace vellumar
