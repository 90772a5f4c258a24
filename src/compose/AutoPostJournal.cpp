#include "compose/AutoPostJournal.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vellumar {
namespace {


JournalEntry entryOf(const QJsonObject &o)
{
    const auto text = [&o](const char *name) { return o.value(QLatin1String(name)).toString(); };
    return {text("file"), o.value(QLatin1String("row")).toInt(), text("key"), text("service"), text("result"),
            text("post_id"), text("draft_id"), text("note"), text("error"), text("post_status"), text("scheduled"), text("time")};
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

AutoPostJournal::AutoPostJournal(QString path) : m_path(std::move(path))
{
    std::optional<QByteArray> read;
    try {
        read = ReadPrivateFile(m_path); // never through a symbolic link
    } catch (const FileError &e) {
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be read.\n"
                           "Check the file's permissions.\n詳細: %2")
                            .arg(m_path, e.message()));
    }
    if (!read)
        return;
    const QByteArray bytes = std::move(*read);
    m_endsInsideLine = !bytes.isEmpty() && !bytes.endsWith('\n');
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (!doc.isObject()) {
            const bool last = i == lines.size() - 1;
            m_warnings << (last ? QCoreApplication::translate("AutoPostJournal", "The last line (line %1) of the auto-posting journal \"%2\" is cut off: the "
                                     "program probably ended while writing it. The line is kept as it is and "
                                     "ignored; the rows it was about are posted again only if no other line "
                                     "says they were published.")
                                : QCoreApplication::translate("AutoPostJournal", "Line %1 of the auto-posting journal \"%2\" cannot be read and is ignored; "
                                     "it is kept as it is."))
                                  .arg(i + 1)
                                  .arg(m_path);
            continue;
        }
        remember(entryOf(doc.object()));
    }
}

void AutoPostJournal::remember(const JournalEntry &entry)
{
    if (entry.result == QLatin1String("started"))
        return;
    if (entry.result == QLatin1String("published"))
        m_published.insert(entry.key);
    m_lastEnd.insert(entry.key, entry);
}

std::optional<JournalEntry> AutoPostJournal::lastEnd(const QString &key) const
{
    const auto found = m_lastEnd.constFind(key);
    if (found == m_lastEnd.constEnd())
        return std::nullopt;
    return *found;
}

AutoPostJournal::~AutoPostJournal()
{
    if (m_flushing.valid())
        m_flushing.wait();
    if (m_fd >= 0)
        ::close(m_fd);
}

void AutoPostJournal::waitUntilOnDisk()
{
    if (!m_flushing.valid())
        return;
    const int error = m_flushing.get();
    if (error != 0)
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be flushed to disk (up to row %2).\n"
                           "Check the free space of the working folder.\n詳細: %3")
                            .arg(m_path)
                            .arg(m_lastRow)
                            .arg(QString::fromLocal8Bit(std::strerror(error))));
}

void AutoPostJournal::openForAppend()
{
    try {
        // Never through a symbolic link; an older journal is narrowed to its owner too.
        m_fd = OpenPrivateFile(m_path, FileOpening::Append);
    } catch (const FileError &e) {
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be opened for writing, so nothing was "
                           "posted.\nCheck the working folder's permissions and free space.\n詳細: %2")
                            .arg(m_path, e.message()));
    }
}

void AutoPostJournal::append(const JournalEntry &entry)
{
    if (m_fd < 0)
        openForAppend();
    JournalEntry written = entry;
    written.time = timestamp();
    QJsonObject object{
        {QStringLiteral("time"), written.time},
        {QStringLiteral("file"), entry.file},
        {QStringLiteral("row"), entry.row},
        {QStringLiteral("key"), entry.key},
        {QStringLiteral("service"), entry.service},
        {QStringLiteral("result"), entry.result},
    };
    if (!entry.postId.isEmpty())
        object.insert(QStringLiteral("post_id"), entry.postId);
    if (!entry.draftId.isEmpty())
        object.insert(QStringLiteral("draft_id"), entry.draftId);
    if (!entry.note.isEmpty())
        object.insert(QStringLiteral("note"), entry.note);
    if (!entry.error.isEmpty())
        object.insert(QStringLiteral("error"), entry.error);
    if (!entry.postStatus.isEmpty())
        object.insert(QStringLiteral("post_status"), entry.postStatus);
    if (!entry.scheduledAt.isEmpty())
        object.insert(QStringLiteral("scheduled"), entry.scheduledAt);
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    if (m_endsInsideLine)
        line.prepend('\n'); // the cut-off line stays a line of its own
    if (!writeAll(m_fd, line))
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be written (row %2, %3).\n"
                           "Check the free space of the working folder.\n詳細: %4")
                            .arg(m_path)
                            .arg(entry.row)
                            .arg(entry.result, systemError()));
    m_endsInsideLine = false;
    m_lastRow = entry.row;
    // One fsync after the last write covers every line before it; it waits for the one
    // under way so that a failure of either is reported.
    m_flushing = std::async(std::launch::async, [earlier = std::move(m_flushing), fd = m_fd]() mutable {
        const int before = earlier.valid() ? earlier.get() : 0;
        const int now = ::fsync(fd) == 0 ? 0 : errno;
        return before != 0 ? before : now;
    });
    remember(written);
}

QString AutoPostJournal::rowKey(const SettingsRow &row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (size_t i = 0; i < row.size(); ++i) {
        if (i == 1)
            continue; // the password
        // Each field with its length first, so that no two rows hash the same texts.
        const QByteArray bytes = row[i].toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString AutoPostJournal::timestamp(const QDateTime &time)
{
    const QDateTime now = time.isValid() ? time.toLocalTime() : QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + QStringLiteral("%1%2:%3")
              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace vellumar
