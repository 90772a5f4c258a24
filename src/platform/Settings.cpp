#include "platform/Settings.h"

#include <QDir>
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

void read(const QSettings &ini, const char *key, QString &value)
{
    if (ini.contains(QLatin1String(key)))
        value = ini.value(QLatin1String(key)).toString();
}

void read(const QSettings &ini, const char *key, int &value)
{
    bool ok = false;
    const int v = ini.value(QLatin1String(key)).toInt(&ok);
    if (ok)
        value = v;
}

void read(const QSettings &ini, const char *key, bool &value)
{
    if (!ini.contains(QLatin1String(key)))
        return;
    const QString v = ini.value(QLatin1String(key)).toString().trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
        value = true;
    else if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
        value = false;
}

} // namespace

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

Settings Settings::load(const QString &iniPath)
{
    Settings s = defaults();
    const QSettings ini(iniPath, QSettings::IniFormat);
    // The keys of the INI file and the settings they set; a key that is missing (or, for
    // a number, not a number) leaves the default.
    static const std::pair<const char *, QString Settings::*> texts[] = {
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
        {"browser/chromium", &Settings::chromiumPath},
        {"browser/host_resolver_rules", &Settings::hostResolverRules},
        {"ui/language", &Settings::uiLanguage},
    };
    static const std::pair<const char *, int Settings::*> numbers[] = {
        {"network/timeout_s", &Settings::networkTimeoutSeconds},
        {"browser/call_timeout_s", &Settings::browserCallTimeoutSeconds},
        {"pauses/end_ms", &Settings::endPauseMs},
        {"pauses/seesaa_submit_ms", &Settings::seesaaSubmitPauseMs},
        {"autopost/interval_s", &Settings::autopostIntervalSeconds},
    };
    static const std::pair<const char *, bool Settings::*> switches[] = {
        {"autopost/amazon", &Settings::autopostAmazon},
        {"autopost/rakuten", &Settings::autopostRakuten},
    };
    for (const auto &[key, member] : texts)
        read(ini, key, s.*member);
    for (const auto &[key, member] : numbers)
        read(ini, key, s.*member);
    for (const auto &[key, member] : switches)
        read(ini, key, s.*member);

    QString headless;
    read(ini, "browser/headless", headless);
    if (headless.trimmed().compare(QLatin1String("always"), Qt::CaseInsensitive) == 0)
        s.headless = Headless::Always;
    return s;
}

} // namespace vellumar
