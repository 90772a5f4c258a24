#include "compose/AutoPostJournal.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <ctime>
#include <utility>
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

// Puts the folder's entries on disk, so that a journal just created is found after a
// crash. errno when it fails, else 0.
int flushFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

// One thread that flushes the journal's descriptor whenever asked; one fsync covers every
// line written before it starts, so requests made meanwhile are served by the next one.
// Given the path of a journal just created, its first flush puts the folder on disk too.
class AutoPostJournal::Flusher {
public:
    Flusher(int fd, const QString &createdPath)
        : m_fd(fd), m_createdPath(createdPath), m_requested(createdPath.isEmpty() ? 0 : 1),
          m_thread([this] { run(); })
    {
    }
    ~Flusher()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join(); // after the last flush asked for
    }
    Flusher(const Flusher &) = delete;
    Flusher &operator=(const Flusher &) = delete;

    void request()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_requested;
        }
        m_changed.notify_all();
    }

    // Waits until every flush asked for so far is done; the errno of the first that failed
    // since the last wait, else 0.
    int wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done == m_requested; });
        return std::exchange(m_error, 0);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_quit || m_done != m_requested; });
            if (m_done == m_requested)
                return; // quitting with nothing left
            const unsigned long long target = m_requested;
            const QString folderOf = std::exchange(m_createdPath, QString());
            lock.unlock();
            int error = ::fsync(m_fd) == 0 ? 0 : errno;
            if (error == 0 && !folderOf.isEmpty())
                error = flushFolderOf(folderOf);
            lock.lock();
            if (m_error == 0)
                m_error = error;
            m_done = target;
            m_changed.notify_all();
        }
    }

    const int m_fd;
    QString m_createdPath; // the folder of which is flushed once
    std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned long long m_requested;
    unsigned long long m_done = 0;
    int m_error = 0;
    bool m_quit = false;
    std::thread m_thread; // last: starts once the rest is set
};

AutoPostJournal::AutoPostJournal(QString path, Use use) : m_path(std::move(path)), m_use(use)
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
            if (i == lines.size() - 1 && m_endsInsideLine) {
                // A last line cut off when the program ended while writing it: dropped
                // when the journal is next written, every other line kept.
                m_keptBytes = bytes.left(bytes.size() - line.size());
                m_dropCutLine = true;
                m_endsInsideLine = false;
                // A dry run leaves the journal as it is, so each one finds the line again:
                // it says which run drops it.
                const QString cutOff = m_use == Use::DryRun
                    ? QCoreApplication::translate("AutoPostJournal", "The last line (line %1) of the auto-posting journal \"%2\" is cut off: the "
                                  "program probably ended while writing it. The line is ignored. A dry run leaves "
                                  "the journal as it is: the next run that posts (without --dry-run) leaves the line "
                                  "out, every other line kept; nothing needs to be done.")
                    : QCoreApplication::translate("AutoPostJournal", "The last line (line %1) of the auto-posting journal \"%2\" is cut off: the "
                                  "program probably ended while writing it. The line is ignored and left out "
                                  "when the journal is next written, every other line kept; nothing needs to be "
                                  "done. The rows it was about are posted again only if no other line says they "
                                  "were published.");
                m_warnings << cutOff.arg(i + 1).arg(m_path);
                continue;
            }
            m_warnings << QCoreApplication::translate("AutoPostJournal", "Line %1 of the auto-posting journal \"%2\" cannot be read and is ignored; "
                                                                         "it is kept as it is.")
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
    m_flusher.reset(); // the flushes asked for are done first
    if (m_fd >= 0)
        ::close(m_fd);
}

void AutoPostJournal::waitUntilOnDisk()
{
    if (!m_flusher)
        return;
    const int error = m_flusher->wait();
    if (error != 0)
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be flushed to disk (up to row %2).\n"
                           "Check the free space of the working folder.\n詳細: %3")
                            .arg(m_path)
                            .arg(m_lastRow)
                            .arg(QString::fromLocal8Bit(std::strerror(error))));
}

void AutoPostJournal::dropCutLine()
{
    // Written beside the journal and renamed over it, so that an end meanwhile loses no line.
    const QString rewritten = m_path + QStringLiteral(".rewrite");
    QString failure;
    try {
        const int fd = OpenPrivateFile(rewritten, FileOpening::Replace);
        const bool written = WriteAll(fd, m_keptBytes) && ::fsync(fd) == 0;
        if (!written)
            failure = systemError();
        ::close(fd);
        if (written && ::rename(QFile::encodeName(rewritten).constData(), QFile::encodeName(m_path).constData()) != 0)
            failure = systemError();
    } catch (const FileError &e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        QFile::remove(rewritten);
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be written again without its "
                           "cut-off last line, so nothing was posted.\nCheck the working folder's permissions and free space.\n詳細: %2")
                            .arg(m_path, failure));
    }
    m_dropCutLine = false;
    m_keptBytes.clear();
}

void AutoPostJournal::openForAppend()
{
    Q_ASSERT(m_use == Use::Posting); // a dry run changes nothing
    if (m_dropCutLine)
        dropCutLine();
    ::tzset(); // the zone as it is when the run starts posting (timestamp())
    const bool creates = !QFileInfo::exists(m_path);
    int fd = -1;
    try {
        // Never through a symbolic link; an older journal is narrowed to its owner too.
        fd = OpenPrivateFile(m_path, FileOpening::Append);
    } catch (const FileError &e) {
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be opened for writing, so nothing was "
                           "posted.\nCheck the working folder's permissions and free space.\n詳細: %2")
                            .arg(m_path, e.message()));
    }
    try {
        m_flusher = std::make_unique<Flusher>(fd, creates ? m_path : QString());
    } catch (...) {
        ::close(fd); // no thread to flush it: the journal stays closed
        throw;
    }
    m_fd = fd;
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
    if (!WriteAll(m_fd, line))
        throw FileError(QCoreApplication::translate("AutoPostJournal", "The auto-posting journal \"%1\" could not be written (row %2, %3).\n"
                           "Check the free space of the working folder.\n詳細: %4")
                            .arg(m_path)
                            .arg(entry.row)
                            .arg(entry.result, systemError()));
    m_endsInsideLine = false;
    m_lastRow = entry.row;
    m_flusher->request();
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
    // The C library's local time, whose zone rules hold every change to and from summer
    // time: localtime_r converts with the rules loaded, while each of QDateTime's local
    // conversions first looks whether the zone file changed (tzset). The journal asks for
    // that look once, when it opens (openForAppend).
    const time_t seconds = time_t(time.isValid() ? time.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch());
    struct tm local {};
    if (!::localtime_r(&seconds, &local))
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate); // beyond the C library's years
    const long offset = local.tm_gmtoff;
    const long minutes = std::abs(offset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return QString::fromLatin1(text);
}

} // namespace vellumar
