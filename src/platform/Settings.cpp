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
    read(ini, "paths/working_folder", s.workingFolder);
    read(ini, "text/codepage", s.codePage);
    read(ini, "network/timeout_s", s.networkTimeoutSeconds);
    read(ini, "services/fc2_domain", s.fc2Domain);
    read(ini, "services/dti_domain", s.dtiDomain);
    read(ini, "services/feed_check_url", s.feedCheckUrl);
    read(ini, "services/feed_ping_url", s.feedPingUrl);
    read(ini, "services/yahoo_blog_search", s.yahooBlogSearch);
    read(ini, "services/amazon_endpoint", s.amazonEndpoint);
    read(ini, "services/rakuten_endpoint", s.rakutenEndpoint);
    read(ini, "services/youtube_home", s.youtubeHome);
    read(ini, "services/seesaa_account", s.seesaaAccount);
    read(ini, "services/seesaa_blog", s.seesaaBlog);
    read(ini, "ids/amazon_subscription_id", s.amazonSubscriptionId);
    read(ini, "ids/amazon_associate_tag", s.amazonAssociateTag);
    read(ini, "ids/rakuten_developer_id", s.rakutenDeveloperId);
    read(ini, "ids/rakuten_affiliate_id", s.rakutenAffiliateId);
    read(ini, "browser/chromium", s.chromiumPath);
    read(ini, "browser/chromedriver", s.chromedriverPath);
    QString headless;
    read(ini, "browser/headless", headless);
    if (headless.trimmed().compare(QLatin1String("always"), Qt::CaseInsensitive) == 0)
        s.headless = Headless::Always;
    read(ini, "pauses/end_ms", s.endPauseMs);
    read(ini, "pauses/seesaa_submit_ms", s.seesaaSubmitPauseMs);
    read(ini, "browser/host_resolver_rules", s.hostResolverRules);
    read(ini, "ui/language", s.uiLanguage);
    read(ini, "autopost/amazon", s.autopostAmazon);
    read(ini, "autopost/rakuten", s.autopostRakuten);
    read(ini, "autopost/interval_s", s.autopostIntervalSeconds);
    return s;
}

} // namespace vellumar
