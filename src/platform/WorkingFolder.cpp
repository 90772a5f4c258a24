#include "platform/WorkingFolder.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <utility>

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

template <typename Probe>
QString WorkingFolder::find(const QString &name, Probe &&probe) const
{
    const QString wanted = bareName(name);
    const QDir dir(m_path);
    const QString asGiven = dir.filePath(wanted);
    if (probe(asGiven))
        return asGiven;
    const QString key = wanted.toLower();
    const std::lock_guard lock(m_names->mutex);
    const auto known = m_names->found.constFind(key);
    if (known != m_names->found.constEnd()) {
        const QString path = dir.filePath(*known);
        if (probe(path))
            return path;
    }
    m_names->found.remove(key);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = dir.filePath(entry);
        if (!probe(path))
            break; // gone since the listing: as if it had not been there
        m_names->found.insert(key, entry);
        return path;
    }
    return asGiven;
}

QString WorkingFolder::filePath(const QString &name) const
{
    return find(name, [](const QString &path) { return ::access(QFile::encodeName(path).constData(), F_OK) == 0; });
}

bool WorkingFolder::exists(const QString &name) const
{
    struct stat info {};
    bool seen = false;
    find(name, [&](const QString &path) {
        seen = ::stat(QFile::encodeName(path).constData(), &info) == 0;
        return seen;
    });
    return seen && S_ISREG(info.st_mode);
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

TextFileWriter WorkingFolder::openAnew(const QString &name) const
{
    // The lstat that finds the name (in its case or another) is the first look of the
    // Replace opening too.
    struct stat info {};
    bool seen = false;
    int lookError = 0;
    const QString path = find(name, [&](const QString &candidate) {
        seen = ::lstat(QFile::encodeName(candidate).constData(), &info) == 0;
        lookError = seen ? 0 : errno;
        return seen || lookError != ENOENT;
    });
    if (!seen && lookError != ENOENT) // the look itself failed: the opening says why
        return TextFileWriter(path, m_codePage, false);
    return TextFileWriter(ReplacePrivateFile(path, seen ? &info : nullptr), path, m_codePage);
}

template <typename Opening>
TextFileWriter WorkingFolder::inFolder(Opening &&opening) const
{
    try {
        return opening();
    } catch (const FileError &) {
        if (QFileInfo(m_path).isDir())
            throw;
    }
    MakePrivateFolders(m_path); // the folder is made once, when a file first needs it
    return opening();
}

TextFileWriter WorkingFolder::openForOutput(const QString &name) const
{
    return inFolder([&] { return openAnew(name); });
}

TextFileWriter WorkingFolder::openForAppend(const QString &name) const
{
    return inFolder([&] { return TextFileWriter(filePath(name), m_codePage, true); });
}

TextFileWriter WorkingFolder::openForOverwrite(const QString &name) const
{
    // The open that finds the name (in its case or another) is the one written through;
    // O_NONBLOCK: a named pipe at the name does not hold the open.
    const auto overwrite = [&] {
        int fd = -1;
        const QString path = find(name, [&](const QString &candidate) {
            fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            return fd >= 0 || errno != ENOENT;
        });
        qint64 size = 0;
        const int kept = OverwritablePrivateFile(fd, path, &size);
        return TextFileWriter(kept, path, m_codePage, size);
    };
    return inFolder(overwrite);
}

namespace {

[[noreturn]] void throwReadError(const QString &path, const QString &why)
{
    throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be read: %2").arg(path, why));
}

[[noreturn]] void throwReadError(const QString &path, int error)
{
    throwReadError(path, QString::fromLocal8Bit(std::strerror(error)));
}

// The file opened for reading, or -1 and why not. Reading follows a link, as it always
// has. O_NONBLOCK: a named pipe at the name does not hold the open (it is then found not
// to be a plain file).
struct Opened {
    int fd = -1;
    int error = 0;
    // As a probe of WorkingFolder::find: a failure other than the file's absence is the
    // file's, reported for its path.
    bool operator()(const QString &path)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        error = fd < 0 ? errno : 0;
        return fd >= 0 || error != ENOENT;
    }
};

} // namespace

std::optional<QString> WorkingFolder::readOpen(int fd, const QString &path, bool plainOnly) const
{
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throwReadError(path, errno);
    if (!S_ISREG(info.st_mode)) {
        if (plainOnly)
            return std::nullopt;
        throwReadError(path, S_ISDIR(info.st_mode) ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                                   : QCoreApplication::translate("Files", "it is not a plain file."));
    }
    // Sized by the file, one byte more, so that one read usually reaches its end.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype length = 0;
    for (;;) {
        if (length == bytes.size())
            bytes.resize(bytes.size() * 2 + 4096);
        const ssize_t n = ::read(fd, bytes.data() + length, size_t(bytes.size() - length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwReadError(path, errno);
        if (n == 0)
            break;
        length += n;
        if (length < bytes.size() && length >= qsizetype(info.st_size))
            break; // a plain file read short of the buffer is read to its end
    }
    bytes.truncate(length);
    return m_codePage.decode(bytes);
}

QString WorkingFolder::readText(const QString &name) const
{
    Opened opened;
    const QString path = find(name, std::ref(opened));
    if (opened.fd < 0)
        throwReadError(path, opened.error);
    return *readOpen(opened.fd, path, false);
}

QStringList WorkingFolder::readLines(const QString &name) const
{
    return splitLines(readText(name));
}

std::optional<QStringList> WorkingFolder::readLinesIfFile(const QString &name) const
{
    Opened opened;
    const QString path = find(name, std::ref(opened));
    if (opened.fd < 0) {
        if (opened.error == ENOENT)
            return std::nullopt;
        throwReadError(path, opened.error);
    }
    const std::optional<QString> text = readOpen(opened.fd, path, true);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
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
    // Never through a symbolic link; a new file is its owner's only (0600), and one that
    // others could read is narrowed when appended to. A file written anew is a new file.
    : TextFileWriter(OpenPrivateFile(fullPath, append ? FileOpening::Append : FileOpening::Replace), fullPath, codePage)
{
}

TextFileWriter::TextFileWriter(int fd, const QString &fullPath, const CodePage &codePage, qint64 oldSize)
    : m_fd(fd), m_path(fullPath), m_codePage(codePage), m_oldSize(oldSize)
{
}

TextFileWriter::TextFileWriter(TextFileWriter &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_codePage(std::move(other.m_codePage)),
      m_text(std::move(other.m_text)), m_bytes(std::move(other.m_bytes)), m_oldSize(other.m_oldSize),
      m_written(other.m_written)
{
}

namespace {
// How much is gathered before it is written.
constexpr qsizetype kBlock = 64 * 1024;
} // namespace

TextFileWriter::~TextFileWriter()
{
    if (m_fd >= 0) {
        finish();
        ::close(m_fd);
    }
}

void TextFileWriter::writeLine(const QString &line)
{
    if (m_fd < 0)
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
    if (m_fd < 0)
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
    const bool written = WriteAll(m_fd, m_bytes);
    if (written)
        m_written += m_bytes.size();
    m_bytes.resize(0);
    return written;
}

bool TextFileWriter::finish()
{
    const bool written = writePending();
    if (!written || m_written >= m_oldSize)
        return written;
    while (::ftruncate(m_fd, off_t(m_written)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void TextFileWriter::throwWriteError() const
{
    throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be written.").arg(m_path));
}

void TextFileWriter::close()
{
    if (m_fd < 0)
        return;
    const bool written = finish();
    const bool closed = ::close(std::exchange(m_fd, -1)) == 0 || errno == EINTR; // EINTR: closed all the same
    if (!written || !closed)
        throw FileError(QCoreApplication::translate("Files", "The working file \"%1\" could not be written.").arg(m_path));
}

} // namespace vellumar
