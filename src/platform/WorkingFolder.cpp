#include "platform/WorkingFolder.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include <unistd.h>

namespace vellumar {
namespace {

QString bareName(const QString &name)
{
    QString n = name;
    while (n.startsWith(QLatin1Char('\\')) || n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return n;
}

} // namespace

// The names found in another case than asked, by the asked name in lower case.
struct WorkingFolder::NameCache {
    std::mutex mutex;
    QHash<QString, QString> found;
};

WorkingFolder::WorkingFolder(const QString &path, const CodePage &codePage)
    : m_path(path), m_codePage(codePage), m_names(std::make_shared<NameCache>())
{
}

QString WorkingFolder::filePath(const QString &name) const
{
    const QString wanted = bareName(name);
    const QDir dir(m_path);
    const QString asGiven = dir.filePath(wanted);
    if (QFileInfo::exists(asGiven))
        return asGiven;
    const QString key = wanted.toLower();
    const std::lock_guard lock(m_names->mutex);
    const auto known = m_names->found.constFind(key);
    if (known != m_names->found.constEnd() && QFileInfo::exists(dir.filePath(*known)))
        return dir.filePath(*known);
    m_names->found.remove(key);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            m_names->found.insert(key, entry);
            return dir.filePath(entry);
        }
    }
    return asGiven;
}

bool WorkingFolder::exists(const QString &name) const
{
    return QFileInfo(filePath(name)).isFile();
}

QStringList WorkingFolder::sameNameFiles(const QString &name) const
{
    const QString wanted = bareName(name);
    QStringList found;
    for (const QString &entry : QDir(m_path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            found << entry;
    return found;
}

TextFileWriter WorkingFolder::open(const QString &name, bool append) const
{
    try {
        return TextFileWriter(filePath(name), m_codePage, append);
    } catch (const FileError &) {
        if (QFileInfo(m_path).isDir())
            throw;
    }
    MakePrivateFolders(m_path); // the folder is made once, when a file first needs it
    return TextFileWriter(filePath(name), m_codePage, append);
}

TextFileWriter WorkingFolder::openForOutput(const QString &name) const { return open(name, false); }

TextFileWriter WorkingFolder::openForAppend(const QString &name) const { return open(name, true); }

QString WorkingFolder::readText(const QString &name) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be read: %2")
                            .arg(file.fileName(), file.errorString()));
    return m_codePage.decode(file.readAll());
}

QStringList WorkingFolder::readLines(const QString &name) const
{
    return splitLines(readText(name));
}

QStringList WorkingFolder::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

TextFileWriter::TextFileWriter(const QString &fullPath, const CodePage &codePage, bool append)
    : m_file(std::make_unique<QFile>()), m_path(fullPath), m_codePage(codePage)
{
    // Never through a symbolic link; a new file is its owner's only (0600), and one that
    // others could read is narrowed when appended to. A file written anew is a new file.
    const int fd = OpenPrivateFile(fullPath, append ? FileOpening::Append : FileOpening::Replace);
    const QIODevice::OpenMode mode = append ? QIODevice::Append : QIODevice::WriteOnly;
    if (!m_file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be written: %2")
                            .arg(fullPath, m_file->errorString()));
    }
}

TextFileWriter::TextFileWriter(TextFileWriter &&other) noexcept = default;

namespace {
// How much is gathered before it is written.
constexpr qsizetype kBlock = 64 * 1024;
} // namespace

TextFileWriter::~TextFileWriter()
{
    if (m_file) {
        writePending();
        m_file->close();
    }
}

void TextFileWriter::writeLine(const QString &line)
{
    if (!m_file)
        throwWriteError();
    if (m_codePage.isUtf8()) {
        // UTF-8 of the whole block equals the lines' UTF-8 joined: CR LF stands between
        // lines, so no surrogate pair is split differently.
        m_text += line;
        m_text += QLatin1String("\r\n");
        if (m_text.size() >= kBlock / 2 && !writePending())
            throwWriteError();
        return;
    }
    // Each line is encoded on its own, as a stateful code page expects.
    m_bytes += m_codePage.encode(line);
    m_bytes.append("\r\n", 2);
    if (m_bytes.size() >= kBlock && !writePending())
        throwWriteError();
}

void TextFileWriter::writeLine(std::initializer_list<QStringView> parts)
{
    if (!m_codePage.isUtf8()) {
        QString line;
        for (const QStringView part : parts)
            line += part;
        writeLine(line);
        return;
    }
    if (!m_file)
        throwWriteError();
    for (const QStringView part : parts)
        m_text += part;
    m_text += QLatin1String("\r\n");
    if (m_text.size() >= kBlock / 2 && !writePending())
        throwWriteError();
}

bool TextFileWriter::writePending()
{
    if (!m_text.isEmpty()) {
        m_bytes += m_text.toUtf8();
        m_text.resize(0); // keeps the capacity for the next block
    }
    if (m_bytes.isEmpty())
        return true;
    const bool written = m_file->write(m_bytes) == m_bytes.size();
    m_bytes.resize(0);
    return written;
}

void TextFileWriter::throwWriteError() const
{
    throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be written.").arg(m_path));
}

void TextFileWriter::close()
{
    if (!m_file)
        return;
    const bool written = writePending();
    const bool flushed = m_file->flush();
    m_file->close();
    m_file.reset();
    if (!written || !flushed)
        throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be written.").arg(m_path));
}

} // namespace vellumar
