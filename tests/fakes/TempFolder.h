#pragma once
// A private temporary folder for a test, removed with everything in it at the end.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace vellumar::test {

// The permission bits of a file or folder (07777), or 0 when it does not exist.
inline mode_t fileMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class TempFolder {
public:
    TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/vellumar-test-XXXXXX")) {}
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    bool exists(const QString &name) const { return QFile::exists(file(name)); }
    // Writes a program (a script with its #! line) that its owner may run; its path.
    QString writeScript(const QString &name, const QByteArray &text) const
    {
        write(name, text);
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file(name);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace vellumar::test
