#pragma once
// The auto-poster's journal "autopost.jsonl" in the working folder (mode 0600): one JSON
// object per line, appended and flushed to disk (fsync) when a row starts and when it
// ends (by one flushing thread the journal keeps, so that the flush overlaps the next
// work; the folder too, once, when the journal is created). A row whose key has a "published" line was posted and is not posted again; the
// last end line of a key also tells whether its post may have been made ("uncertain") and
// which draft it left ("draft_id"). The journal never holds a password. A last line cut
// off when the program ended while writing it is reported and dropped when the journal is
// next written (the file is written again, every other line kept); a dry run writes
// nothing, so its report says that the next run that posts drops the line. Any other line
// that cannot be read is kept as it is and reported.
#include "compose/SettingsRowReader.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

namespace vellumar {

struct JournalEntry {
    QString file;    // the absolute path of the rows' file
    int row = 0;     // from 1
    QString key;     // rowKey()
    QString service; // as shown to the user (WordPress, JUGEM, ...)
    // "started", "published", "failed", "stopped" or "uncertain" (stopped while its post
    // was being sent: it may be on the blog)
    QString result;
    QString postId;  // where the service gives one
    QString draftId; // the post id of a draft the row left on the blog (XML-RPC)
    QString note;    // what a published row's publisher noted (no category was set)
    QString error;   // the message of a failed, stopped or uncertain row
    QString postStatus{};  // "draft" or "future" for a WordPress draft or scheduled post
    QString scheduledAt{}; // a scheduled post's time of publication, as timestamp() writes it
    QString time{};        // when the line was written (timestamp()), as read back
};

class AutoPostJournal {
public:
    // Posting: the run appends to the journal. DryRun: the run only reads it (it never
    // calls append), and the warnings are worded for that.
    enum class Use { Posting, DryRun };
    // Reads the journal at path, if there is one. Throws FileError when it exists and
    // cannot be read.
    explicit AutoPostJournal(QString path, Use use = Use::Posting);
    ~AutoPostJournal();
    AutoPostJournal(const AutoPostJournal &) = delete;
    AutoPostJournal &operator=(const AutoPostJournal &) = delete;

    bool isPublished(const QString &key) const { return m_published.contains(key); }
    // The last line of key that is not a start (nothing when there is none).
    std::optional<JournalEntry> lastEnd(const QString &key) const;
    // Appends the entry with the current time (creating the file, mode 0600, when
    // missing, and flushing the folder then) and asks the journal's flushing thread to put
    // it on disk (fsync), so that the flush overlaps the caller's next work. Throws
    // FileError when the line cannot be written.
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
    class Flusher;
    void openForAppend();
    void dropCutLine();
    void remember(const JournalEntry &entry);

    QString m_path;
    Use m_use;
    int m_fd = -1;
    std::unique_ptr<Flusher> m_flusher; // made with the descriptor
    int m_lastRow = 0;            // the row of the last line, for the message
    bool m_endsInsideLine = false; // the file's last line lacks its line end
    bool m_dropCutLine = false;    // the last line is cut off: write m_keptBytes before appending
    QByteArray m_keptBytes;        // the journal without its cut-off last line
    QSet<QString> m_published;
    QHash<QString, JournalEntry> m_lastEnd;
    QStringList m_warnings;
};

} // namespace vellumar
