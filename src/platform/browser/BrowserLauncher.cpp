#include "platform/browser/BrowserLauncher.h"

#include "platform/Errors.h"
#include "platform/browser/InstalledChromium.h"
#include "platform/http/NetworkMessages.h"

#include <QCoreApplication>
#include <QProcess>

#include <unistd.h>

namespace vellumar {

ChromiumLauncher::ChromiumLauncher(const Settings &settings) : m_configuredPath(settings.chromiumPath.trimmed()) {}

QString ChromiumLauncher::program() const
{
    return m_configuredPath.isEmpty() ? installedChromium() : m_configuredPath;
}

QStringList ChromiumLauncher::arguments(const QString &address)
{
    QStringList args;
    if (::geteuid() == 0)
        args << QStringLiteral("--no-sandbox"); // Chromium refuses to run as root with its sandbox
    args << QStringLiteral("--") << (address.isEmpty() ? QStringLiteral("about:blank") : address);
    return args;
}

void ChromiumLauncher::launchDetached(const QString &address)
{
    const QString browser = program();
    if (browser.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "No browser was found to open the blog: install chromium, "
                                          "or set browser/chromium in the settings."));
    QProcess process;
    process.setProgram(browser);
    process.setArguments(arguments(address));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser \"%1\" could not be started to open %2.")
                               .arg(browser, address.isEmpty() ? QStringLiteral("a blank page") : shownAddress(address)));
}

} // namespace vellumar
