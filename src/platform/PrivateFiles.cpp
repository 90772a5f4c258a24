#include "platform/PrivateFiles.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST)
            continue;
        throw FileError(QStringLiteral("The folder \"%1\" could not be created: %2")
                            .arg(current, QString::fromLocal8Bit(std::strerror(errno))));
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

} // namespace vellumar
