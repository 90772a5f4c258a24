#include "compose/AutoPoster.h"

#include "compose/AutoPostJournal.h"
#include "compose/DetectBlogService.h"
#include "compose/SavedFieldSets.h"
#include "compose/SavedRowFields.h"
#include "platform/browser/ChromiumInstance.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

namespace vellumar {
namespace {


// The step texts of one row go to its line in the listener.
class RowProgress : public Progress {
public:
    RowProgress(AutoPostRow &row, int index, const AutoPostListener &listener)
        : m_row(row), m_index(index), m_listener(listener) {}
    void step(const QString &text, int, int) override
    {
        m_row.detail = text;
        if (m_listener.rowChanged)
            m_listener.rowChanged(m_index, m_row);
    }

private:
    AutoPostRow &m_row;
    int m_index;
    const AutoPostListener &m_listener;
};

struct ReadRows {
    QList<SettingsRow> rows;
    QStringList warnings;
};

ReadRows readRows(const QString &path, const Environment &env)
{
    if (!QFileInfo(path).isFile())
        throw FileError(QCoreApplication::translate("AutoPost", "Auto-posting cannot start: the file \"%1\" does not exist.\n"
                           "Save the fields with \"設定保存\" in the editor first, or name another file.")
                            .arg(path));
    const SettingsRows read = ReadFieldSetFile(path, env);
    if (read.rows.isEmpty())
        throw FileError(QCoreApplication::translate("AutoPost", "Auto-posting cannot start: the file \"%1\" holds no complete saved field set.")
                            .arg(path));
    ReadRows result{read.rows, {}};
    if (!read.leftOver.isEmpty())
        result.warnings << QCoreApplication::translate("AutoPost", "The file \"%1\" ends inside a row: its last row has %2 of the 9 fields and is "
                              "not posted.")
                               .arg(path)
                               .arg(read.leftOver.size());
    return result;
}

QList<int> chosenRows(const QList<int> &wanted, qsizetype count, const QString &path)
{
    if (wanted.isEmpty()) {
        QList<int> all;
        for (int n = 1; n <= count; ++n)
            all << n;
        return all;
    }
    for (int n : wanted) {
        if (n < 1 || n > count)
            throw InputError(QCoreApplication::translate("AutoPost", "Row %1 is not in the file \"%2\": it holds rows 1 to %3. Nothing was posted.")
                                 .arg(n)
                                 .arg(path)
                                 .arg(count));
    }
    return wanted;
}

// The stored password opened as loading opens it. A sealed value that does not open is
// never sent.
QString openPassword(const QString &stored, const PasswordProtection &protection)
{
    const QString opened = protection.unprotect(stored);
    const QString &sealed = PasswordProtection::prefix();
    if (!stored.isEmpty() && stored.startsWith(sealed) && (opened.isEmpty() || opened.startsWith(sealed)))
        throw InputError(QCoreApplication::translate("AutoPost", "The saved password of this row cannot be opened: it was sealed with another key "
                            "(the key file \"%1\" is missing or different).\n"
                            "Load the row in the editor, type the password again and save it with \"設定保存\".")
                             .arg(protection.keyFilePath()));
    return opened;
}

// The lines after the completion message: a notice of the publisher, if any.
QString noticeOf(const QString &message)
{
    const qsizetype lineBreak = message.indexOf(QLatin1Char('\n'));
    return lineBreak < 0 ? QString() : message.mid(lineBreak + 1).trimmed();
}

QString resultText(RowState state)
{
    switch (state) {
    case RowState::Published: return QStringLiteral("published");
    case RowState::Failed: return QStringLiteral("failed");
    case RowState::Stopped: return QStringLiteral("stopped");
    default: return QStringLiteral("started");
    }
}

} // namespace

QString serviceName(const QString &url, const Environment &env)
{
    switch (blogServiceForKey(DetectBlogService(url, env.settings), env.settings)) {
    case BlogService::Fc2: return QStringLiteral("FC2");
    case BlogService::DtiBlog: return QCoreApplication::translate("AutoPost", "DTI blog");
    case BlogService::Seesaa: return QStringLiteral("Seesaa");
    case BlogService::Jugem: return QStringLiteral("JUGEM");
    case BlogService::WordPress:
    case BlogService::WordPressRest: break;
    }
    return QStringLiteral("WordPress");
}

QList<int> parseRowList(const QString &text)
{
    QList<int> rows;
    QSet<int> seen;
    const auto add = [&](int n) {
        if (!seen.contains(n)) {
            seen.insert(n);
            rows << n;
        }
    };
    const auto number = [&text](const QString &part) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1)
            throw InputError(QCoreApplication::translate("AutoPost", "The row list \"%1\" cannot be read: \"%2\" is not a row number (rows are numbered "
                                "from 1; write for example 1,3,5-7).")
                                 .arg(text, part.trimmed()));
        return n;
    };
    for (const QString &part : text.split(QLatin1Char(','))) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            add(number(part));
            continue;
        }
        const int first = number(part.left(dash));
        const int last = number(part.mid(dash + 1));
        if (last < first)
            throw InputError(QCoreApplication::translate("AutoPost", "The row list \"%1\" cannot be read: the range \"%2\" runs backwards.")
                                 .arg(text, part.trimmed()));
        if (last - first > 1000000)
            throw InputError(QCoreApplication::translate("AutoPost", "The row list \"%1\" cannot be read: the range \"%2\" is too long.")
                                 .arg(text, part.trimmed()));
        for (int n = first; n <= last; ++n)
            add(n);
    }
    return rows;
}

AutoPostSummary RunAutoPost(const AutoPostOptions &options, const Environment &env,
                            const ComposerServicesFactory &services, const AutoPostListener &listener,
                            const PasswordProtection &protection)
{
    AutoPostSummary summary;
    const QString path = QFileInfo(options.file).absoluteFilePath();
    const ReadRows read = readRows(path, env);
    summary.warnings = read.warnings;
    const QList<int> numbers = chosenRows(options.rows, read.rows.size(), path);

    // One run at a time: every run shares the working files and the journal.
    MakePrivateFolders(env.folder.path());
    QLockFile lock(QDir(env.folder.path()).filePath(QStringLiteral("autopost.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        lock.getLockInfo(&pid, &host, &app);
        throw FileError(QCoreApplication::translate("AutoPost", "Another auto-posting run (process %1) is using the working folder \"%2\".\n"
                           "Wait until it has ended, or stop it, and start again.")
                            .arg(pid)
                            .arg(env.folder.path()));
    }

    AutoPostJournal journal(QDir(env.folder.path()).filePath(AutoPostJournal::fileName()));
    summary.warnings << journal.warnings();
    if (listener.warning) {
        for (const QString &w : std::as_const(summary.warnings))
            listener.warning(w);
    }

    for (int n : numbers) {
        const SettingsRow &fields = read.rows.at(n - 1);
        AutoPostRow row;
        row.number = n;
        row.url = fields[2];
        row.title = fields[4];
        row.service = serviceName(row.url, env);
        summary.rows << row;
    }
    if (listener.rowsChosen)
        listener.rowsChosen(summary.rows);
    const auto changed = [&](int index) {
        if (listener.rowChanged)
            listener.rowChanged(index, summary.rows[index]);
    };

    const int intervalMs = 1000 * (options.intervalSeconds >= 0 ? options.intervalSeconds
                                                                : env.settings.autopostIntervalSeconds);
    bool posting = false; // a row was taken on before this one: wait the interval first
    // Browser rows share one Chromium, each row in a browser context of its own.
    const SharedBrowserScope browsers;
    for (int index = 0; index < summary.rows.size(); ++index) {
        AutoPostRow &row = summary.rows[index];
        const SettingsRow &fields = read.rows.at(row.number - 1);
        const QString key = AutoPostJournal::rowKey(fields);
        if (!options.dryRun && !options.again && journal.isPublished(key)) {
            row.state = RowState::Skipped;
            row.detail = QCoreApplication::translate("AutoPost", "already published (see the journal)");
            ++summary.skipped;
            changed(index);
            continue;
        }
        try {
            if (posting)
                sleepInEventLoop(intervalMs);
            RunControl::throwIfStopRequested();
        } catch (const RunStopped &) {
            summary.stopped = true;
            break;
        }
        posting = true;

        JournalEntry entry{path, row.number, key, row.service, QStringLiteral("started"), {}, {}};
        row.state = RowState::Running;
        row.detail.clear();
        changed(index);
        if (!options.dryRun)
            journal.append(entry); // on disk before anything is published (below)

        RowProgress progress(row, index, listener);
        Environment rowEnv = env;
        rowEnv.progress = &progress;
        QString completion;
        try {
            SavedRowFields rowFields(fields, openPassword(fields[1], protection), env.settings);
            ComposerServices rowServices =
                services(rowEnv, rowFields, [&completion](const QString &message) { completion = message; });
            for (auto *publish : {&rowServices.publishWordPress, &rowServices.publishWordPressRest,
                                  &rowServices.publishJugem, &rowServices.publishFc2, &rowServices.publishDtiBlog,
                                  &rowServices.publishSeesaa}) {
                if (options.dryRun) {
                    *publish = [&](PostRequest &article) {
                        if (listener.composed)
                            listener.composed(row, article);
                    };
                } else if (*publish) {
                    // The journal's lines so far (this row's start, the last row's end) are
                    // on disk before the article goes out; their flush overlapped the
                    // composing.
                    *publish = [&journal, inner = *publish](PostRequest &article) {
                        journal.waitUntilOnDisk();
                        inner(article);
                    };
                }
            }
            ComposeAndPublish(rowFields, rowEnv, rowServices);
            row.state = options.dryRun ? RowState::Composed : RowState::Published;
            row.detail = options.dryRun ? QString() : noticeOf(completion);
            if (!options.dryRun && rowServices.lastPostId)
                row.postId = rowServices.lastPostId();
        } catch (const Error &e) {
            row.state = RowState::Failed;
            row.detail = e.text();
        } catch (const RunStopped &) {
            row.state = RowState::Stopped;
            row.detail = QCoreApplication::translate("AutoPost", "stopped on request");
            summary.stopped = true;
        } catch (const std::exception &e) {
            row.state = RowState::Failed;
            row.detail = QString::fromLocal8Bit(e.what());
        }

        if (row.state == RowState::Published)
            ++summary.published;
        else if (row.state == RowState::Composed)
            ++summary.composed;
        else if (row.state == RowState::Failed)
            ++summary.failed;
        changed(index);
        if (!options.dryRun) {
            entry.result = resultText(row.state);
            entry.postId = row.postId;
            entry.error = row.state == RowState::Published ? QString() : row.detail;
            try {
                journal.append(entry);
            } catch (const FileError &e) {
                throw FileError(e.message()
                                + (row.state == RowState::Published
                                       ? QCoreApplication::translate("AutoPost", "\nRow %1 was published, but the journal does not say so: do not "
                                            "post it again.")
                                             .arg(row.number)
                                       : QString()));
            }
        }
        if (summary.stopped)
            break;
    }
    journal.waitUntilOnDisk();
    return summary;
}

} // namespace vellumar
