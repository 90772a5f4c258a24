#include "platform/PrivateFiles.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vellumar {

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
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (QFileInfo(current).isDir()) // made by another process meanwhile
            continue;
        throw FileError(QCoreApplication::translate(
                            "Files", "The folder \"%1\" could not be created: %2. Check that you may write to the "
                                     "folder above it.")
                            .arg(current, why));
    }
}

void NarrowToOwner(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || (info.st_mode & 077) == 0)
        return;
    ::chmod(native.constData(), info.st_mode & 07700);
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
