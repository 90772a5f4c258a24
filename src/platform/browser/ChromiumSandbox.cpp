#include "platform/browser/ChromiumSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellumar {

int userNamespaceError()
{
    // Built before fork: the child of a threaded process may only make system calls.
    const std::string uidMap = std::to_string(::geteuid()) + ' ' + std::to_string(::geteuid()) + " 1\n";
    const pid_t pid = ::fork();
    if (pid < 0)
        return errno;
    if (pid == 0) {
        if (::unshare(CLONE_NEWUSER) != 0)
            ::_exit(errno & 0xff ? errno & 0xff : 1);
        // Where user namespaces are restricted (AppArmor) the namespace is made but its
        // process may not map itself, which Chromium needs as well.
        const int fd = ::open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            ::_exit(errno & 0xff ? errno & 0xff : 1);
        if (::write(fd, uidMap.data(), uidMap.size()) != static_cast<ssize_t>(uidMap.size()))
            ::_exit(errno & 0xff ? errno & 0xff : 1);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return errno;
    }
    if (!WIFEXITED(status))
        return ECHILD;
    return WEXITSTATUS(status);
}

QString chromiumSandboxProblem(const QString &chromiumPath)
{
    const int error = userNamespaceError();
    if (error == 0)
        return {};
    const QString helper = QFileInfo(chromiumPath).absolutePath() + QStringLiteral("/chrome-sandbox");
    struct stat info {};
    if (::stat(QFile::encodeName(helper).constData(), &info) == 0 && info.st_uid == 0 && (info.st_mode & S_ISUID)
        && (info.st_mode & S_IXOTH))
        return {};
    return QCoreApplication::translate("Browser", "Chromium cannot start its sandbox for this user: this system does not let a normal "
                          "user create user namespaces (%1), and %2 is not installed setuid root. Install the "
                          "Debian package chromium-sandbox (apt install chromium-sandbox), or allow user "
                          "namespaces for normal users (sysctl user.max_user_namespaces; in a container, its "
                          "seccomp or AppArmor profile).")
        .arg(QString::fromLocal8Bit(std::strerror(error)), helper);
}

} // namespace vellumar
