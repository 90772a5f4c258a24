#include "sources/YouTubeEmbed.h"

#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/Settings.h"

#include <memory>

#include <QCoreApplication>

namespace vellumar {
namespace {

QString lookUp(Browser &browser, const QString &keyword, const QString &home)
{
    browser.navigate(home);
    WaitForPage(browser);

    Form search = browser.document().form(QStringLiteral("searchForm"));
    search.element(QStringLiteral("search_query")).setValue(keyword);
    search.submit();
    WaitForPage(browser);

    // With no video link the home page is opened again (and has no embed box).
    QString address = home;
    for (const Element &link : browser.document().links()) {
        if (link.outerHtml().contains(QLatin1String("/watch?"))) {
            address = link.href();
            break;
        }
    }
    browser.navigate(address);
    WaitForPage(browser);

    const QString code =
        browser.document().form(QStringLiteral("embedForm")).element(QStringLiteral("embed_code")).value();
    WaitForPage(browser);
    return code;
}

} // namespace

QString FindYouTubeEmbed(const QString &keyword, const Settings &settings)
{
    return FindYouTubeEmbed(keyword, Environment(settings));
}

QString FindYouTubeEmbed(const QString &keyword, const Environment &env)
{
    return FindYouTubeEmbed(keyword, env, [](Browser &browser) { browser.quit(); });
}

QString FindYouTubeEmbed(const QString &keyword, const Environment &env, const std::function<void(Browser &)> &quit)
{
    const Settings &settings = env.settings;
    env.reportStep(QCoreApplication::translate("Progress", "Searching YouTube (web page)"));
    const QString notFound = QStringLiteral("該当画像はありませんでした。");
    QString result = notFound;
    try {
        Browser browser(settings, Browser::Visibility::Hidden);
        try {
            result = lookUp(browser, keyword, settings.youtubeHome);
        } catch (const Error &) {
            result = notFound;
        }
        quit(browser);
    } catch (const Error &) {
        // The browser could not be started or quit (a failure of steps 1 to 9, whatever
        // was read before): the lookup found nothing.
        result = notFound;
    }
    PauseMs(settings.endPauseMs);
    return result;
}

} // namespace vellumar
