#include "platform/StaleBrowserProfiles.h"

#include <QFile>
#include <QRegularExpression>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumar {
namespace {

const char kPrefix[] = "vellumar-browser-";

// The start time of a process (clock ticks after boot, /proc/<pid>/stat field 22), or
// -1 when there is no such process.
qint64 startTimeOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (comm) state ...": comm may hold blanks and parentheses, so the fields are
    // counted from its last ")"; the start time is the 20th after it.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toLongLong() : -1;
}

// Removes the folder name in the folder parentFd and everything in it, opening each
// level without following a link; a link inside is removed as a link.
bool removeTree(int parentFd, const char *name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const char *child = entry->d_name;
        if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(fd, child, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            removeTree(fd, child);
        else
            ::unlinkat(fd, child, 0);
    }
    ::closedir(dir); // closes fd
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

QString BrowserProfilePrefix()
{
    const QString pid = QString::number(::getpid());
    return QLatin1String(kPrefix) + pid + QLatin1Char('-') + QString::number(startTimeOf(pid)) + QLatin1Char('-');
}

int RemoveStaleBrowserProfiles(const QString &tempFolder)
{
    if (startTimeOf(QString::number(::getpid())) < 0)
        return 0; // no /proc: whose process is gone cannot be told
    static const QRegularExpression owned(QStringLiteral("^vellumar-browser-(\\d+)-(\\d+)-[^/]+$"));
    const int top = ::open(QFile::encodeName(tempFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return 0;
    const int listing = ::dup(top);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir && listing >= 0)
        ::close(listing);
    int removed = 0;
    while (dir) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QString name = QFile::decodeName(entry->d_name);
        const QRegularExpressionMatch match = owned.match(name);
        if (!match.hasMatch())
            continue;
        struct stat info {};
        if (::fstatat(top, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        // A process with that id that started at that time still runs: the profile is its.
        if (startTimeOf(match.captured(1)) == match.captured(2).toLongLong())
            continue;
        if (removeTree(top, entry->d_name))
            ++removed;
    }
    if (dir)
        ::closedir(dir);
    ::close(top);
    return removed;
}

} // namespace vellumar
