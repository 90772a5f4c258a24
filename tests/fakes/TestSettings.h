#pragma once
// Settings for tests: the working folder in a temporary folder, UTF-8 text, short
// time-outs, no pauses, browsers always headless that resolve no host but loopback, and
// every service host on loopback (port 9 is the discard port: nothing listens there, so
// an unset host fails at once).
#include "platform/Settings.h"

namespace vellumar::test {

inline Settings testSettings(const QString &workingFolder)
{
    Settings s;
    s.workingFolder = workingFolder;
    s.codePage = QStringLiteral("UTF-8");
    s.networkTimeoutSeconds = 10;
    const QString nowhere = QStringLiteral("http://127.0.0.1:9");
    s.feedCheckUrl.clear();
    s.feedPingUrl.clear();
    s.yahooBlogSearch = nowhere + QStringLiteral("/rss");
    s.amazonEndpoint = nowhere + QStringLiteral("/onca/xml");
    s.rakutenEndpoint = nowhere + QStringLiteral("/rws/1.11/rest");
    s.youtubeHome = nowhere + QStringLiteral("/");
    s.rakutenIchibaEndpoint = nowhere + QStringLiteral("/ichibams/api/IchibaItem/Search/20220601");
    s.amazonTokenEndpoint = nowhere + QStringLiteral("/oauth2/token");
    s.amazonCreatorsEndpoint = nowhere;
    s.youtubeOEmbed = nowhere + QStringLiteral("/oembed");
    s.youtubeDataApi = nowhere + QStringLiteral("/youtube/v3/search");
    s.seesaaAccount = nowhere;
    s.seesaaBlog = nowhere;
    s.headless = Settings::Headless::Always;
    s.hostResolverRules = QStringLiteral("MAP * ~NOTFOUND, EXCLUDE 127.0.0.1");
    s.endPauseMs = 0;
    s.seesaaSubmitPauseMs = 0;
    return s;
}

} // namespace vellumar::test
