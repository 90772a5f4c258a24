#pragma once
// Opens an address in a browser window of its own that outlives the program: the
// browser is started as a detached process and is neither waited for nor quit.
#include "platform/Settings.h"

#include <QString>
#include <QStringList>

namespace vellumar {

class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Starts the browser at address; the empty address opens a blank page. Throws
    // BrowserError when no browser could be started.
    virtual void launchDetached(const QString &address) = 0;
};

// Chromium: settings.chromiumPath, else /usr/lib/chromium/chromium, else chromium on
// PATH. The address is passed as a single argument after "--" (never through a shell,
// never taken as a switch); "--no-sandbox" only when running as root.
class ChromiumLauncher : public BrowserLauncher {
public:
    explicit ChromiumLauncher(const Settings &settings);
    void launchDetached(const QString &address) override;

    // The program and arguments launchDetached starts.
    QString program() const;
    static QStringList arguments(const QString &address);

private:
    QString m_configuredPath;
};

} // namespace vellumar
