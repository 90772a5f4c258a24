#pragma once
// One Chromium process: how it is started (the launch plan worked out from the settings),
// its start in a process group of its own with one end of the DevTools pipe as its
// descriptors 3 and 4, and its end: a wait for the main process on a pidfd, and a kill of
// the whole group (the browser's helper processes too).
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace vellumar {

struct Settings;

class ChromiumProcess {
public:
    struct LaunchPlan {
        QString chromium;
        QStringList arguments; // Chromium's command-line arguments, profile folder excluded
        bool headless = true;
    };
    // Finds Chromium and builds the arguments. Throws BrowserError naming what to install
    // when it is missing, or when its sandbox cannot start for this user (checked once
    // per process). Passes the setting hostResolverRules on when it is set.
    static LaunchPlan plan(const Settings &settings, bool hidden);

    // Starts the plan's Chromium with extraArguments and --remote-debugging-pipe; its
    // error output goes to errorLog (none when empty). pipeFd becomes its descriptors 3
    // and 4 (the caller keeps and closes its own copy). Throws BrowserError when it cannot
    // be started.
    ChromiumProcess(const LaunchPlan &plan, const QStringList &extraArguments, int pipeFd, const QString &errorLog);
    // Kills the group and reaps the browser.
    ~ChromiumProcess();
    ChromiumProcess(const ChromiumProcess &) = delete;
    ChromiumProcess &operator=(const ChromiumProcess &) = delete;

    pid_t pid() const { return m_pid; }
    // Whether the main process has ended.
    bool ended();
    // Waits in the event loop (not stoppable) up to ms for the main process to end; true
    // when it has.
    bool waitForEnd(int ms);
    // Kills every process of the browser's group at once, and reaps the main one. The
    // helpers end by themselves moments later; nothing waits for them.
    void kill();

private:
    void reap();

    pid_t m_pid = -1;
    int m_pidFd = -1;
    bool m_reaped = false;
    std::unique_ptr<QSocketNotifier> m_endNotifier;
};

// What to install when Chromium is missing or cannot start.
QString chromiumInstallHint();

} // namespace vellumar
