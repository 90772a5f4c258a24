#include "platform/browser/ChromiumProcess.h"

#include "platform/Errors.h"
#include "platform/EventLoopWait.h"
#include "platform/Settings.h"
#include "platform/UnexpectedError.h"
#include "platform/browser/ChromiumSandbox.h"
#include "platform/browser/InstalledChromium.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vellumar {
namespace {

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString findChromium(const QString &configured)
{
    if (!configured.isEmpty()) {
        if (isExecutableFile(configured))
            return configured;
        throw BrowserError(QCoreApplication::translate("Browser", "%1 was not found at \"%2\" (setting %3). %4")
                               .arg(QStringLiteral("Chromium"), configured, QStringLiteral("browser/chromium"),
                                    chromiumInstallHint()));
    }
    const QString found = installedChromium();
    if (!found.isEmpty())
        return found;
    throw BrowserError(QCoreApplication::translate("Browser", "%1 was not found on this computer. %2")
                           .arg(QStringLiteral("Chromium"), chromiumInstallHint()));
}

// The sandbox check forks a child: made once per Chromium binary and process.
QString sandboxProblemOnce(const QString &chromium)
{
    static std::mutex mutex;
    static QHash<QString, QString> problems;
    const std::lock_guard lock(mutex);
    const auto known = problems.constFind(chromium);
    if (known != problems.constEnd())
        return *known;
    return *problems.insert(chromium, chromiumSandboxProblem(chromium));
}

QString cannotStart(const QString &why)
{
    return QCoreApplication::translate("Browser", "Chromium could not be started: %1").arg(why);
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

QString chromiumInstallHint()
{
    return QCoreApplication::translate("Browser", "Install the Debian package chromium (apt install chromium).");
}

ChromiumProcess::LaunchPlan ChromiumProcess::plan(const Settings &settings, bool hidden)
{
    LaunchPlan p;
    p.chromium = findChromium(settings.chromiumPath);
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    p.headless = hidden || settings.headless == Settings::Headless::Always || noDisplay;
    // A fresh profile that asks nothing (no first-run page, no keyring, no repost prompt,
    // no popup blocking), talks to no service, and runs its pages at full speed even in
    // a minimised window.
    p.arguments = QStringList{QStringLiteral("--no-first-run"),
                              QStringLiteral("--no-default-browser-check"),
                              QStringLiteral("--no-startup-window"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"),
                              QStringLiteral("--disable-sync"),
                              QStringLiteral("--disable-default-apps"),
                              QStringLiteral("--disable-client-side-phishing-detection"),
                              QStringLiteral("--disable-hang-monitor"),
                              QStringLiteral("--disable-popup-blocking"),
                              QStringLiteral("--disable-prompt-on-repost"),
                              QStringLiteral("--disable-background-timer-throttling"),
                              QStringLiteral("--disable-backgrounding-occluded-windows"),
                              QStringLiteral("--disable-renderer-backgrounding"),
                              QStringLiteral("--password-store=basic"),
                              QStringLiteral("--enable-automation"),
                              // Each new window would load two web pages of its own for
                              // the address bar's suggestions (a renderer's work per
                              // window, so per page opened); the built-in list does.
                              QStringLiteral("--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,"
                                             "WebUIOmniboxFullPopup")};
    if (p.headless)
        p.arguments << QStringLiteral("--headless=new");
    if (::geteuid() == 0)
        p.arguments << QStringLiteral("--no-sandbox");
    // Lets the tests keep every page on loopback.
    if (!settings.hostResolverRules.isEmpty())
        p.arguments << QStringLiteral("--host-resolver-rules=") + settings.hostResolverRules;
    // Without a usable sandbox Chromium ends at once, saying why only on its error
    // output: say it here.
    if (::geteuid() != 0) {
        const QString problem = sandboxProblemOnce(p.chromium);
        if (!problem.isEmpty())
            throw BrowserError(problem);
    }
    return p;
}

ChromiumProcess::ChromiumProcess(const LaunchPlan &plan, const QStringList &extraArguments, int pipeFd,
                                 const QString &errorLog)
{
    // The child gets /dev/null for its standard input and output and errorLog (else
    // /dev/null) for its error output, the pipe as 3 and 4, nothing else of this program,
    // default signal handling, and a process group of its own.
    const QByteArray errorPath = errorLog.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(errorLog);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errorPath.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW, 0600);
    posix_spawn_file_actions_adddup2(&files, pipeFd, 3);
    posix_spawn_file_actions_adddup2(&files, pipeFd, 4);
    posix_spawn_file_actions_addclosefrom_np(&files, 5);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray path = QFile::encodeName(plan.chromium);
    std::vector<QByteArray> args{path};
    for (const QString &a : plan.arguments + extraArguments)
        args.push_back(a.toLocal8Bit());
    args.push_back("--remote-debugging-pipe");
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int failed = ::posix_spawn(&m_pid, path.constData(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        m_pid = -1;
        throw BrowserError(cannotStart(QString::fromLocal8Bit(std::strerror(failed))));
    }
    m_pidFd = openPidFd(m_pid);
    if (m_pidFd >= 0) {
        ::fcntl(m_pidFd, F_SETFD, FD_CLOEXEC);
        // Readable once the main process has ended.
        m_endNotifier = std::make_unique<QSocketNotifier>(m_pidFd, QSocketNotifier::Read);
        QObject::connect(m_endNotifier.get(), &QSocketNotifier::activated, [this] {
            m_endNotifier->setEnabled(false);
            runInSlot("the browser's end watcher", [this] {
                reap();
                wakeWaiters();
            });
        });
    }
}

ChromiumProcess::~ChromiumProcess()
{
    kill();
    m_endNotifier.reset();
    if (m_pidFd >= 0)
        ::close(m_pidFd);
}

void ChromiumProcess::reap()
{
    if (m_pid <= 0 || m_reaped)
        return;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == m_pid || (r < 0 && errno == ECHILD))
        m_reaped = true;
}

bool ChromiumProcess::ended()
{
    reap();
    return m_reaped;
}

bool ChromiumProcess::waitForEnd(int ms)
{
    if (ended())
        return true;
    if (!m_endNotifier) {
        // No pidfd (an old kernel): look now and then.
        for (int waited = 0; waited < ms && !ended(); waited += 10)
            waitInEventLoop([] { return false; }, 10, false);
        return ended();
    }
    waitInEventLoop([this] { return ended(); }, ms, false);
    return ended();
}

void ChromiumProcess::kill()
{
    if (m_pid <= 0)
        return;
    // The whole group, the browser's helpers too; its id stays taken until the main
    // process is reaped, so the signal cannot reach another program's group.
    ::kill(-m_pid, SIGKILL);
    while (!m_reaped) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, 0);
        if (r == m_pid || (r < 0 && errno != EINTR))
            m_reaped = true;
    }
}

} // namespace vellumar
