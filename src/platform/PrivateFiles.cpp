#include "platform/PrivateFiles.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumar {
namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void refuseFolder(const QString &path, const QString &why)
{
    throw FileError(QCoreApplication::translate("Files", "The working folder \"%1\" cannot be used: %2")
                        .arg(path, why)
                    + QLatin1Char('\n')
                    + QCoreApplication::translate("Files", "Choose a folder of your own that only you can write to "
                                                           "(setting paths/working_folder), or remove the setting to "
                                                           "use the default folder."));
}

[[noreturn]] void refuseFile(const QString &path, const QString &why)
{
    throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be written: %2").arg(path, why));
}

[[noreturn]] void refuseLink(const QString &path)
{
    throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" is a symbolic link; no working file is "
                                                         "read or written through one. Remove the link and try again.")
                        .arg(path));
}

} // namespace

void MakePrivateFolders(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        if (QFileInfo(current).isDir()
            || QDir().mkdir(current, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            continue;
        const QString why = systemError(errno);
        if (QFileInfo(current).isDir()) // made by another process meanwhile
            continue;
        throw FileError(QCoreApplication::translate(
                            "Files", "The folder \"%1\" could not be created: %2. Check that you may write to the "
                                     "folder above it.")
                            .arg(current, why));
    }
}

QString PrepareWorkingFolder(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        MakePrivateFolders(path);
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            refuseFolder(path, systemError(errno));
    }
    if (!S_ISDIR(info.st_mode))
        refuseFolder(path, QCoreApplication::translate("Files", "it is not a folder."));
    if (info.st_uid != ::geteuid())
        refuseFolder(path, QCoreApplication::translate("Files", "it belongs to another user."));
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refuseFolder(path, QCoreApplication::translate("Files", "other users may write in it (mode %1).")
                               .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')));
    if ((info.st_mode & 055) != 0)
        return QCoreApplication::translate("Files", "The working folder \"%1\" can be read by other users (mode %2); "
                                                    "\"chmod 700\" makes it yours only.")
            .arg(path)
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

std::optional<QByteArray> ReadPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        if (error == ELOOP)
            refuseLink(path);
        throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be read: %2")
                            .arg(path, systemError(error)));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be read: %2")
                            .arg(path, file.errorString()));
    }
    return file.readAll();
}

namespace {

// The Replace opening: the file at native removed when it is a plain file, then made new;
// one that appears meanwhile is removed in turn. seen, when given, is the first look
// (lstat) at native (found false: nothing there). -1 with errno when it cannot be made.
int openAnew(const QString &path, const QByteArray &native, const struct stat *seen, bool seenGiven)
{
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        struct stat info {};
        bool found = false;
        if (attempt == 0 && seenGiven) {
            found = seen != nullptr;
            if (found)
                info = *seen;
            else
                errno = ENOENT;
        } else {
            found = ::lstat(native.constData(), &info) == 0;
        }
        if (found) {
            if (S_ISLNK(info.st_mode))
                refuseLink(path);
            if (!S_ISREG(info.st_mode))
                refuseFile(path, QCoreApplication::translate("Files", "it is not a plain file."));
            if (::unlink(native.constData()) != 0 && errno != ENOENT)
                return -1;
        } else if (errno != ENOENT) {
            return -1;
        }
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return -1;
    }
    return fd;
}

} // namespace

int OpenPrivateFile(const QString &path, FileOpening how)
{
    const QByteArray native = QFile::encodeName(path);
    if (how == FileOpening::Replace) {
        const int fd = openAnew(path, native, nullptr, false);
        if (fd < 0)
            refuseFile(path, systemError(errno));
        return fd;
    }
    const int mode = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_APPEND;
    // An existing file is opened as it is; a missing one is made new, and one that
    // appears meanwhile makes the first open try again.
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = ::open(native.constData(), mode);
        if (fd >= 0 || errno != ENOENT)
            break;
        fd = ::open(native.constData(), mode | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            refuseLink(path);
        refuseFile(path, systemError(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refuseFile(path, QCoreApplication::translate("Files", "it is not a plain file."));
    }
    if ((info.st_mode & 077) != 0)
        ::fchmod(fd, 0600); // a file made before they were private
    return fd;
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

int ReplacePrivateFile(const QString &path, const struct stat *seen)
{
    const int fd = openAnew(path, QFile::encodeName(path), seen, true);
    if (fd < 0)
        refuseFile(path, systemError(errno));
    return fd;
}

int OverwritablePrivateFile(int fd, const QString &path, qint64 *size)
{
    *size = 0;
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid()) {
            if ((info.st_mode & 077) != 0)
                ::fchmod(fd, 0600); // a file made before they were private
            *size = qint64(info.st_size);
            return fd;
        }
        ::close(fd);
    }
    return OpenPrivateFile(path, FileOpening::Replace); // makes it, or refuses what is not a plain file
}

bool WritePrivateFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes beside the file, flushes it to disk on commit and renames it over.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) == bytes.size()
        && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace vellumar
