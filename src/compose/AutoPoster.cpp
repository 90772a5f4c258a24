#include "compose/AutoPoster.h"

#include "compose/AutoPostJournal.h"
#include "compose/DetectBlogService.h"
#include "compose/SavedFieldSets.h"
#include "compose/SavedRowFields.h"
#include "platform/browser/ChromiumInstance.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/LockFile.h"
#include "platform/PrivateFiles.h"
#include "platform/RunControl.h"
#include "publishers/WordPressOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <optional>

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

// One line of the rows' file: its nine fields, or, for a line of another count, nothing
// but that count (none of its fields is used: they would be shifted, the password into
// the address).
struct FileRow {
    std::optional<SettingsRow> fields;
    qsizetype itemCount = 0;
};

QList<FileRow> readRows(const QString &path, const Environment &env)
{
    if (!QFileInfo(path).isFile())
        throw FileError(QCoreApplication::translate("AutoPost", "Auto-posting cannot start: the file \"%1\" does not exist.\n"
                           "Save the fields with \"設定保存\" in the editor first, or name another file.")
                            .arg(path));
    QList<FileRow> rows;
    for (const SettingsRecord &record : ReadFieldSetRecords(path, env)) {
        FileRow row;
        row.itemCount = record.items.size();
        if (row.itemCount == qsizetype(SettingsRow().size())) {
            SettingsRow fields;
            for (size_t f = 0; f < fields.size(); ++f)
                fields[f] = record.items.at(qsizetype(f));
            row.fields = fields;
        }
        rows.append(row);
    }
    if (rows.isEmpty())
        throw FileError(QCoreApplication::translate("AutoPost", "Auto-posting cannot start: the file \"%1\" holds no complete saved field set.")
                            .arg(path));
    return rows;
}

QString refusedRowText(int number, qsizetype count, const QString &path)
{
    return QCoreApplication::translate("AutoPost", "Row %1 of \"%2\" has %3 items instead of 9, so it was not posted and none "
                                                   "of its fields was used.\n"
                                                   "A comma too many or too few, or a row split over two lines, shifts its "
                                                   "fields (the password would stand in the address). Correct the row in the "
                                                   "file, or load it in the editor and save it again with \"設定保存\".")
        .arg(number)
        .arg(path)
        .arg(count);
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
    case RowState::Uncertain: return QStringLiteral("uncertain");
    default: return QStringLiteral("started");
    }
}

// What the journal keeps of a published row's options: its status and scheduled time.
void journalOptions(JournalEntry &entry, const PostOptions &post)
{
    if (post.status == PostStatus::Draft)
        entry.postStatus = QStringLiteral("draft");
    if (post.status == PostStatus::Scheduled) {
        entry.postStatus = QStringLiteral("future");
        entry.scheduledAt = AutoPostJournal::timestamp(post.scheduledAt);
    }
}

// Draft and scheduled runs: every chosen row must go to WordPress, which alone keeps
// drafts and publishes on time; the first row still to post must lie ahead.
void refuseRowsWithoutSchedule(const AutoPostOptions &options, const QList<AutoPostRow> &rows,
                               const QList<FileRow> &fileRows, const AutoPostJournal &journal)
{
    if (options.post.status == PostStatus::Publish)
        return;
    QStringList others;
    for (const AutoPostRow &row : rows) {
        // A line that is no row has no service; it fails on its own.
        if (!row.service.isEmpty() && row.service != QLatin1String("WordPress"))
            others << QCoreApplication::translate("AutoPost", "row %1 (%2)").arg(row.number).arg(row.service);
    }
    if (!others.isEmpty()) {
        const QString list = others.join(QStringLiteral(", "));
        const QString why = options.post.status == PostStatus::Draft
            ? QCoreApplication::translate("AutoPost", "Only WordPress keeps drafts, and these rows go to other services: %1. Nothing was posted.").arg(list)
            : QCoreApplication::translate("AutoPost", "Only WordPress publishes scheduled posts, and these rows go to other services: %1. Nothing was posted.").arg(list);
        throw InputError(why + QLatin1Char('\n')
                         + QCoreApplication::translate("AutoPost", "Choose WordPress rows only (--rows), or post the others without a schedule."));
    }
    for (int index = 0; index < rows.size(); ++index) {
        const std::optional<SettingsRow> &fields = fileRows.at(rows.at(index).number - 1).fields;
        if (fields && (options.again || !journal.isPublished(AutoPostJournal::rowKey(*fields)))) {
            RequireScheduleAhead(rowPostOptions(options, index));
            return;
        }
    }
}

// The fact of a stop that matters most for the row: posted, then maybe posted, then a
// draft, then maybe a draft.
std::optional<BlogOutcome> weightiest(const QList<BlogOutcome> &outcomes)
{
    const auto weight = [](BlogOutcome::Kind kind) {
        switch (kind) {
        case BlogOutcome::Kind::Posted: return 3;
        case BlogOutcome::Kind::MaybePosted: return 2;
        case BlogOutcome::Kind::Draft: return 1;
        case BlogOutcome::Kind::MaybeDraft: break;
        }
        return 0;
    };
    std::optional<BlogOutcome> found;
    for (const BlogOutcome &outcome : outcomes)
        if (!found || weight(outcome.kind) > weight(found->kind))
            found = outcome;
    return found;
}

// What the user must check about a row whose post may have been made.
QString uncertainText(const AutoPostRow &row, const QString &postId, bool stopped = true)
{
    const QString post = postId.isEmpty()
        ? QCoreApplication::translate("AutoPost", "the article \"%1\"").arg(row.title)
        : QCoreApplication::translate("AutoPost", "the article \"%1\" (post id %2)").arg(row.title, postId);
    const QString what = stopped
        ? QCoreApplication::translate("AutoPost", "Row %1 was stopped while it was being posted to %2, so %3 may already be on "
                                                  "the blog.")
        : QCoreApplication::translate("AutoPost", "Row %1 was sent to %2 but no answer came back, so %3 may already be on the "
                                                  "blog.");
    return what.arg(row.number).arg(row.service, post) + QLatin1Char('\n')
        + QCoreApplication::translate("AutoPost", "Look at the blog. If it is not there, post the row again with "
                                                  "\"vellumar autopost --again --rows %1\"; until then it is skipped.")
              .arg(row.number);
}

// What the row's publisher had done when it ended early (stopped, or failed), as its state
// and journal line: an article saved is published (a failure after it, such as the
// log-out's, is its note); one that may have been saved is uncertain; a draft is
// journalled by its id for the next run to go on with. Nothing done leaves the row as it
// is (stopped or failed: the next run posts it).
void applyDone(AutoPostRow &row, JournalEntry &entry, const QList<BlogOutcome> &outcomes, bool stopped)
{
    const std::optional<BlogOutcome> done = weightiest(outcomes);
    if (!done)
        return;
    switch (done->kind) {
    case BlogOutcome::Kind::Posted:
        row.state = RowState::Published;
        row.postId = done->postId;
        break;
    case BlogOutcome::Kind::MaybePosted:
        row.state = RowState::Uncertain;
        row.postId = done->postId;
        row.detail = uncertainText(row, done->postId, stopped) + (stopped ? QString() : QLatin1Char('\n') + row.detail);
        break;
    case BlogOutcome::Kind::Draft:
        entry.draftId = done->postId; // not a post yet
        break;
    case BlogOutcome::Kind::MaybeDraft:
        break;
    }
}

} // namespace

PostOptions rowPostOptions(const AutoPostOptions &options, int index)
{
    PostOptions post = options.post;
    if (post.status == PostStatus::Scheduled)
        post.scheduledAt = post.scheduledAt.addSecs(options.everySeconds * index);
    return post;
}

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
    const QList<FileRow> fileRows = readRows(path, env);
    const QList<int> numbers = chosenRows(options.rows, fileRows.size(), path);

    // One run at a time: every run shares the working files and the journal.
    MakePrivateFolders(env.folder.path());
    LockFile lock(QDir(env.folder.path()).filePath(QStringLiteral("autopost.lock")));
    if (!lock.tryLock()) {
        const qint64 pid = lock.holderPid();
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
        const FileRow &fileRow = fileRows.at(n - 1);
        AutoPostRow row;
        row.number = n;
        if (fileRow.fields) {
            row.url = (*fileRow.fields)[2];
            row.title = (*fileRow.fields)[4];
            row.service = serviceName(row.url, env);
        }
        summary.rows << row;
    }
    refuseRowsWithoutSchedule(options, summary.rows, fileRows, journal);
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
        const FileRow &fileRow = fileRows.at(row.number - 1);
        if (!fileRow.fields) {
            row.state = RowState::Failed;
            row.detail = refusedRowText(row.number, fileRow.itemCount, path);
            ++summary.failed;
            changed(index);
            continue;
        }
        const SettingsRow &fields = *fileRow.fields;
        const QString key = AutoPostJournal::rowKey(fields);
        const std::optional<JournalEntry> last = journal.lastEnd(key);
        if (!options.dryRun && !options.again && journal.isPublished(key)) {
            row.state = RowState::Skipped;
            row.detail = QCoreApplication::translate("AutoPost", "already published (see the journal)");
            ++summary.skipped;
            changed(index);
            continue;
        }
        if (!options.dryRun && !options.again && last && last->result == QLatin1String("uncertain")) {
            row.state = RowState::Uncertain;
            row.postId = last->postId;
            // As the run that left it told it.
            row.detail = last->error.isEmpty() ? uncertainText(row, last->postId) : last->error;
            ++summary.uncertain;
            changed(index);
            continue;
        }
        // A draft an earlier run of this row left is gone on with, not made again; not by a
        // scheduled run, since that draft may lack the date (it would be published at once).
        const PostOptions post = rowPostOptions(options, index);
        const QString resumePostId =
            !options.dryRun && last && post.status != PostStatus::Scheduled ? last->draftId : QString();
        try {
            if (posting)
                sleepInEventLoop(intervalMs);
            RunControl::throwIfStopRequested();
        } catch (const RunStopped &) {
            summary.stopped = true;
            break;
        }
        posting = true;

        JournalEntry entry{path, row.number, key, row.service, QStringLiteral("started"), {}, {}, {}, {}};
        row.state = RowState::Running;
        row.detail = resumePostId.isEmpty()
            ? QString()
            : QCoreApplication::translate("AutoPost", "going on with the draft (post id %1) an earlier run left").arg(resumePostId);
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
                    // composing. Only the XML-RPC publisher makes drafts to go on with.
                    const bool resumes = publish == &rowServices.publishWordPress;
                    *publish = [&journal, inner = *publish, resume = resumes ? resumePostId : QString()](PostRequest &article) {
                        journal.waitUntilOnDisk();
                        article.resumePostId = resume;
                        inner(article);
                    };
                }
            }
            ComposeAndPublish(rowFields, rowEnv, rowServices, post);
            if (post.status == PostStatus::Scheduled)
                row.scheduledAt = post.scheduledAt;
            row.state = options.dryRun ? RowState::Composed : RowState::Published;
            row.detail = options.dryRun ? QString() : noticeOf(completion);
            if (!options.dryRun && rowServices.lastPostId)
                row.postId = rowServices.lastPostId();
        } catch (const Error &e) {
            row.state = RowState::Failed;
            row.detail = e.text();
            // A draft that could not be reached stays to go on with.
            if (e.outcomes().isEmpty() && dynamic_cast<const NetworkError *>(&e))
                entry.draftId = resumePostId;
            applyDone(row, entry, e.outcomes(), false);
        } catch (const RunStopped &stop) {
            summary.stopped = true;
            row.state = RowState::Stopped;
            row.detail = stop.done().join(QLatin1Char('\n')); // what was done, if anything
            applyDone(row, entry, stop.outcomes(), true);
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
        else if (row.state == RowState::Uncertain)
            ++summary.uncertain;
        changed(index);
        if (!options.dryRun) {
            entry.result = resultText(row.state);
            entry.postId = row.postId;
            if (row.state == RowState::Published)
                journalOptions(entry, post);
            entry.note = row.state == RowState::Published ? row.detail : QString();
            entry.error = row.state == RowState::Published ? QString() : row.detail;
            if (row.state == RowState::Stopped && entry.error.isEmpty())
                entry.error = QCoreApplication::translate("AutoPost", "stopped on request");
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
