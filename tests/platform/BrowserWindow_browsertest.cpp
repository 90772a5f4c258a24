// A visible browser, on a private X display (Xvfb): it starts with a window, works, and
// takes the requests to minimise and restore its window.
#include "fakes/FakeSite.h"
#include "fakes/PrivateDisplay.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/Browser.h"
#include "platform/browser/PageSession.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

QString commandLineOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll().replace('\0', ' '));
}

TEST(BrowserWindow, AVisibleBrowserHasAWindowAndTakesMinimiseAndRestore)
{
    PrivateDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb (Debian package xvfb) is needed for a visible browser";
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", display.name().toLatin1());
    {
        TempFolder folder;
        PageSite site;
        site.setPage("/", "<html><body><p id=\"p\">shown</p></body></html>");
        Settings settings = testSettings(folder.path());
        settings.headless = Settings::Headless::Auto;
        Browser b(settings, Browser::Visibility::Visible);
        EXPECT_FALSE(b.session().headless());
        const QString commandLine = commandLineOf(b.session().browserPid());
        EXPECT_TRUE(commandLine.contains(QStringLiteral("--user-data-dir="))) << commandLine.toStdString();
        EXPECT_FALSE(commandLine.contains(QStringLiteral("--headless"))) << commandLine.toStdString();
        b.navigate(site.url("/"));
        WaitForPage(b);
        EXPECT_EQ(b.document().all(QStringLiteral("p")).innerHtml(), QStringLiteral("shown"));
        // Without a window manager the display cannot minimise a window; the browser must
        // still take both requests, and go on working.
        b.setVisible(false);
        b.setVisible(true);
        site.setPage("/next", "<html><body><p id=\"p\">next</p></body></html>");
        b.navigate(site.url("/next"));
        WaitForPage(b);
        EXPECT_EQ(b.document().all(QStringLiteral("p")).innerHtml(), QStringLiteral("next"));
    }
    qputenv("DISPLAY", saved);
}

} // namespace
