#pragma once
// The auto-poster's journal "autopost.jsonl" in the working folder (mode 0600): one JSON
// object per line, appended and flushed to disk (fsync) when a row starts and when it
// ends. A row whose key has a "published" line was posted and is not posted again. The
// journal never holds a password. A line that cannot be read (a last line cut off when the
// program ended while writing it) is kept as it is and reported; the next line written
// starts on a line of its own.
#include "compose/SettingsRowReader.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <optional>
#include <future>
#include <QString>
#include <QStringList>

namespace vellumar {

struct JournalEntry {
    QString file;    // the absolute path of the rows' file
    int row = 0;     // from 1
    QString key;     // rowKey()
    QString service; // as shown to the user (WordPress, JUGEM, ...)
    QString result;  // "started", "published", "failed" or "stopped"
    QString postId;  // where the service gives one
    QString error;   // the message of a failed or stopped row
    QString postStatus;  // "draft" or "future" for a WordPress draft or scheduled post
    QString scheduledAt; // a scheduled post's time of publication, as timestamp() writes it
};

class AutoPostJournal {
public:
    // The last line the journal holds about a row: what became of it and when.
    struct LastResult {
        QString result;      // "started", "published", "failed" or "stopped"
        QDateTime time;
        QString error;
        QString postId;
        QString scheduledAt; // as written
    };

    // Reads the journal at path, if there is one. Throws FileError when it exists and
    // cannot be read.
    explicit AutoPostJournal(QString path);
    ~AutoPostJournal();
    AutoPostJournal(const AutoPostJournal &) = delete;
    AutoPostJournal &operator=(const AutoPostJournal &) = delete;

    bool isPublished(const QString &key) const { return m_published.contains(key); }
    // The last line about the row with key; nothing when the journal has none.
    std::optional<LastResult> lastResult(const QString &key) const
    {
        const auto it = m_last.constFind(key);
        return it == m_last.cend() ? std::nullopt : std::optional<LastResult>(*it);
    }
    // Appends the entry with the current time (creating the file, mode 0600, when
    // missing) and starts flushing it to disk (fsync) on a worker, so that the flush
    // overlaps the caller's next work. Throws FileError when the line cannot be written.
    void append(const JournalEntry &entry);
    // Returns once every line appended so far is on disk. The auto-poster calls it before
    // anything is published and at the end of a run. Throws FileError when a flush failed.
    void waitUntilOnDisk();
    // Messages about lines that could not be read.
    const QStringList &warnings() const { return m_warnings; }
    const QString &path() const { return m_path; }

    static QString fileName() { return QStringLiteral("autopost.jsonl"); }
    // SHA-256 (hex) over the row's fields except the password (field 2).
    static QString rowKey(const SettingsRow &row);
    // The current time (or the time given) in ISO 8601 with its offset from UTC
    // ("2026-01-02T03:04:05+09:00"), in the local time zone.
    static QString timestamp(const QDateTime &time = QDateTime());

private:
    void openForAppend();

    QString m_path;
    int m_fd = -1;
    std::future<int> m_flushing; // errno of the flushes under way, 0 when they succeeded
    int m_lastRow = 0;            // the row of the last line, for the message
    bool m_endsInsideLine = false; // the file's last line is cut off
    QSet<QString> m_published;
    QHash<QString, LastResult> m_last; // by row key
    QStringList m_warnings;
};

} // namespace vellumar
