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
#include "platform/UnexpectedError.h"
#include "publishers/WordPressOptions.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <memory>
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

QString cannotStart() { return QCoreApplication::translate("AutoPost", "Auto-posting could not start."); }

// The rows' file must be a regular file: a folder, a named pipe or a device is said to
// be one (a pipe would also hold the run until something writes to it).
void checkRowsFile(const QString &path, bool fileCanBeNamed)
{
    const QFileInfo info(path);
    const QString nameAnother = fileCanBeNamed
        ? QCoreApplication::translate("AutoPost", "Name the rows file with --file, or leave --file out to use wp.csv of the working folder.")
        : QString();
    QString problem;
    if (!info.exists() && !info.isSymLink()) {
        problem = QCoreApplication::translate("AutoPost", "The file \"%1\" does not exist.\n"
                                                          "Save the fields with \"設定保存\" in the editor first.").arg(path);
        if (fileCanBeNamed)
            problem += QLatin1Char('\n') + QCoreApplication::translate("AutoPost", "Or name another file with --file.");
        throw FileError(cannotStart(), problem);
    }
    if (info.isDir())
        problem = QCoreApplication::translate("AutoPost", "\"%1\" is a folder, not a rows file.").arg(path);
    else if (!info.isFile())
        problem = QCoreApplication::translate("AutoPost", "\"%1\" is not a regular file (a named pipe, a device or a broken link), so it cannot "
                                                          "be read as a rows file.").arg(path);
    else
        return;
    throw FileError(cannotStart(), nameAnother.isEmpty() ? problem : problem + QLatin1Char('\n') + nameAnother);
}

QList<FileRow> readRows(const QString &path, const Environment &env, bool fileCanBeNamed)
{
    checkRowsFile(path, fileCanBeNamed);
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
        throw FileError(cannotStart(), QCoreApplication::translate("AutoPost", "The file \"%1\" holds no complete saved field set.")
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
        const QString given = part.trimmed();
        bool ok = false;
        const qlonglong n = given.toLongLong(&ok);
        const bool digits = !given.isEmpty()
            && std::all_of(given.begin(), given.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if ((ok && n > std::numeric_limits<int>::max()) || (!ok && digits))
            throw InputError(QCoreApplication::translate("AutoPost", "The row list \"%1\" cannot be read: the row number \"%2\" is too large.")
                                 .arg(text, given));
        if (!ok || n < 1)
            throw InputError(QCoreApplication::translate("AutoPost", "The row list \"%1\" cannot be read: \"%2\" is not a row number (rows are numbered "
                                "from 1; write for example 1,3,5-7).")
                                 .arg(text, given));
        return int(n);
    };
    for (const QString &part : text.split(QLatin1Char(','))) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        if (part.trimmed().startsWith(QLatin1Char('-')))
            throw InputError(QCoreApplication::translate("AutoPost", "The row list \"%1\" cannot be read: \"%2\" is below 1 (rows are numbered from 1).")
                                 .arg(text, part.trimmed()));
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

namespace {

// One auto-posting run: prepare (the rows read and chosen, the working folder locked, the
// journal opened, the rows listed), then each row settled from the journal or posted, and
// journalled.
class AutoPostRun {
public:
    AutoPostRun(const AutoPostOptions &options, const Environment &env, const ComposerServicesFactory &services,
                const AutoPostListener &listener, const PasswordProtection &protection)
        : m_options(options), m_env(env), m_services(services), m_listener(listener), m_protection(protection)
    {
    }

    AutoPostSummary run()
    {
        prepare();
        const int intervalMs = 1000 * (m_options.intervalSeconds >= 0 ? m_options.intervalSeconds
                                                                      : m_env.settings.autopostIntervalSeconds);
        bool posting = false; // a row was taken on before this one: wait the interval first
        // Browser rows share one Chromium, each row in a browser context of its own.
        const SharedBrowserScope browsers;
        for (int index = 0; index < m_summary.rows.size(); ++index) {
            if (settledWithoutPosting(index))
                continue;
            try {
                if (posting)
                    sleepInEventLoop(intervalMs);
                RunControl::throwIfStopRequested();
            } catch (const RunStopped &) {
                m_summary.stopped = true;
                break;
            }
            posting = true;
            postRow(index);
            if (m_summary.stopped)
                break;
        }
        m_journal->waitUntilOnDisk();
        return m_summary;
    }

private:
    // Reads and chooses the rows, locks the working folder, opens the journal and lists
    // the rows to the listener.
    void prepare()
    {
        m_path = QFileInfo(m_options.file).absoluteFilePath();
        m_fileRows = readRows(m_path, m_env, m_options.fileCanBeNamed);
        const QList<int> numbers = chosenRows(m_options.rows, m_fileRows.size(), m_path);
        lockWorkingFolder();

        m_journal = std::make_unique<AutoPostJournal>(QDir(m_env.folder.path()).filePath(AutoPostJournal::fileName()),
                                                      m_options.dryRun ? AutoPostJournal::Use::DryRun
                                                                       : AutoPostJournal::Use::Posting);
        m_summary.warnings << m_journal->warnings();
        // The folder's wp.csv in two spellings: say which one the run posts.
        if (QFileInfo(m_path) == QFileInfo(SavedFieldSetsPath(m_env.folder))) {
            const QString note = SavedFieldSetsChoiceNote(m_env.folder);
            if (!note.isEmpty())
                m_summary.warnings << note;
        }
        if (m_listener.warning) {
            for (const QString &w : std::as_const(m_summary.warnings))
                m_listener.warning(w);
        }

        for (int n : numbers) {
            const FileRow &fileRow = m_fileRows.at(n - 1);
            AutoPostRow row;
            row.number = n;
            if (fileRow.fields) {
                row.url = (*fileRow.fields)[2];
                row.title = (*fileRow.fields)[4];
                row.service = serviceName(row.url, m_env);
            }
            m_summary.rows << row;
        }
        refuseRowsWithoutSchedule(m_options, m_summary.rows, m_fileRows, *m_journal);
        if (m_listener.rowsChosen)
            m_listener.rowsChosen(m_summary.rows);
    }

    // One run at a time: every run shares the working files and the journal.
    void lockWorkingFolder()
    {
        MakePrivateFolders(m_env.folder.path());
        m_lock = std::make_unique<LockFile>(QDir(m_env.folder.path()).filePath(QStringLiteral("autopost.lock")));
        if (!m_lock->tryLock()) {
            const qint64 pid = m_lock->holderPid();
            throw FileError(QCoreApplication::translate("AutoPost", "Another auto-posting run (process %1) is using the working folder \"%2\".\n"
                               "Wait until it has ended, or stop it, and start again.")
                                .arg(pid)
                                .arg(m_env.folder.path()));
        }
    }

    void changed(int index)
    {
        if (m_listener.rowChanged)
            m_listener.rowChanged(index, m_summary.rows[index]);
    }

    // A row that is not posted by this run: refused for its item count, published before,
    // or left uncertain by an earlier run. Returns whether the row was settled so.
    bool settledWithoutPosting(int index)
    {
        AutoPostRow &row = m_summary.rows[index];
        const FileRow &fileRow = m_fileRows.at(row.number - 1);
        if (!fileRow.fields) {
            row.state = RowState::Failed;
            row.detail = refusedRowText(row.number, fileRow.itemCount, m_path);
            ++m_summary.failed;
            changed(index);
            return true;
        }
        const QString key = AutoPostJournal::rowKey(*fileRow.fields);
        const std::optional<JournalEntry> last = m_journal->lastEnd(key);
        if (!m_options.dryRun && !m_options.again && m_journal->isPublished(key)) {
            row.state = RowState::Skipped;
            row.detail = QCoreApplication::translate("AutoPost", "already published (see the journal)");
            ++m_summary.skipped;
            changed(index);
            return true;
        }
        if (!m_options.dryRun && !m_options.again && last && last->result == QLatin1String("uncertain")) {
            row.state = RowState::Uncertain;
            row.postId = last->postId;
            // As the run that left it told it.
            row.detail = last->error.isEmpty() ? uncertainText(row, last->postId) : last->error;
            ++m_summary.uncertain;
            changed(index);
            return true;
        }
        return false;
    }

    // Posts one row (composes it only, in a dry run) and journals its start and its end.
    void postRow(int index)
    {
        AutoPostRow &row = m_summary.rows[index];
        const SettingsRow &fields = *m_fileRows.at(row.number - 1).fields;
        const QString key = AutoPostJournal::rowKey(fields);
        const std::optional<JournalEntry> last = m_journal->lastEnd(key);
        // A draft an earlier run of this row left is gone on with, not made again; not by a
        // scheduled run, since that draft may lack the date (it would be published at once).
        const PostOptions post = rowPostOptions(m_options, index);
        const QString resumePostId =
            !m_options.dryRun && last && post.status != PostStatus::Scheduled ? last->draftId : QString();

        JournalEntry entry{m_path, row.number, key, row.service, QStringLiteral("started"), {}, {}, {}, {}};
        row.state = RowState::Running;
        row.detail = resumePostId.isEmpty()
            ? QString()
            : QCoreApplication::translate("AutoPost", "going on with the draft (post id %1) an earlier run left").arg(resumePostId);
        changed(index);
        if (!m_options.dryRun)
            m_journal->append(entry); // on disk before anything is published (below)

        publishRow(index, fields, post, resumePostId, entry);
        countRow(row);
        changed(index);
        if (!m_options.dryRun)
            journalRowEnd(row, post, entry);
    }

    // Composes and publishes the row; its state and detail say how that ended.
    void publishRow(int index, const SettingsRow &fields, const PostOptions &post, const QString &resumePostId,
                    JournalEntry &entry)
    {
        AutoPostRow &row = m_summary.rows[index];
        RowProgress progress(row, index, m_listener);
        Environment rowEnv = m_env;
        rowEnv.progress = &progress;
        QString completion;
        try {
            SavedRowFields rowFields(fields, openPassword(fields[1], m_protection), m_env.settings);
            ComposerServices rowServices =
                m_services(rowEnv, rowFields, [&completion](const QString &message) { completion = message; });
            wrapPublishers(row, rowServices, resumePostId);
            ComposeAndPublish(rowFields, rowEnv, rowServices, post);
            if (post.status == PostStatus::Scheduled)
                row.scheduledAt = post.scheduledAt;
            row.state = m_options.dryRun ? RowState::Composed : RowState::Published;
            row.detail = m_options.dryRun ? QString() : noticeOf(completion);
            if (!m_options.dryRun && rowServices.lastPostId)
                row.postId = rowServices.lastPostId();
        } catch (const Error &e) {
            row.state = RowState::Failed;
            row.detail = e.text();
            // A draft that could not be reached stays to go on with.
            if (e.outcomes().isEmpty() && dynamic_cast<const NetworkError *>(&e))
                entry.draftId = resumePostId;
            applyDone(row, entry, e.outcomes(), false);
        } catch (const RunStopped &stop) {
            m_summary.stopped = true;
            row.state = RowState::Stopped;
            row.detail = stop.done().join(QLatin1Char('\n')); // what was done, if anything
            applyDone(row, entry, stop.outcomes(), true);
        } catch (...) {
            // An exception outside the hierarchy fails this row only, with its own text.
            row.state = RowState::Failed;
            row.detail = reportUnexpected(QStringLiteral("auto-posting row %1").arg(row.number), std::current_exception());
        }
    }

    // A dry run's publishers hand the article to the listener; a real run's wait for the
    // journal first and go on with the row's draft.
    void wrapPublishers(const AutoPostRow &row, ComposerServices &rowServices, const QString &resumePostId)
    {
        for (auto *publish : {&rowServices.publishWordPress, &rowServices.publishWordPressRest,
                              &rowServices.publishJugem, &rowServices.publishFc2, &rowServices.publishDtiBlog,
                              &rowServices.publishSeesaa}) {
            if (m_options.dryRun) {
                *publish = [this, &row](PostRequest &article) {
                    if (m_listener.composed)
                        m_listener.composed(row, article);
                };
            } else if (*publish) {
                // The journal's lines so far (this row's start, the last row's end) are
                // on disk before the article goes out; their flush overlapped the
                // composing. Only the XML-RPC publisher makes drafts to go on with.
                const bool resumes = publish == &rowServices.publishWordPress;
                *publish = [journal = m_journal.get(), inner = *publish,
                            resume = resumes ? resumePostId : QString()](PostRequest &article) {
                    journal->waitUntilOnDisk();
                    article.resumePostId = resume;
                    inner(article);
                };
            }
        }
    }

    void countRow(const AutoPostRow &row)
    {
        if (row.state == RowState::Published)
            ++m_summary.published;
        else if (row.state == RowState::Composed)
            ++m_summary.composed;
        else if (row.state == RowState::Failed)
            ++m_summary.failed;
        else if (row.state == RowState::Uncertain)
            ++m_summary.uncertain;
    }

    // The row's end in the journal; a published row the journal cannot hold is said so.
    void journalRowEnd(const AutoPostRow &row, const PostOptions &post, JournalEntry &entry)
    {
        entry.result = resultText(row.state);
        entry.postId = row.postId;
        if (row.state == RowState::Published)
            journalOptions(entry, post);
        entry.note = row.state == RowState::Published ? row.detail : QString();
        entry.error = row.state == RowState::Published ? QString() : row.detail;
        if (row.state == RowState::Stopped && entry.error.isEmpty())
            entry.error = QCoreApplication::translate("AutoPost", "stopped on request");
        try {
            m_journal->append(entry);
        } catch (const FileError &e) {
            throw FileError(e.message()
                            + (row.state == RowState::Published
                                   ? QCoreApplication::translate("AutoPost", "\nRow %1 was published, but the journal does not say so: do not "
                                        "post it again.")
                                         .arg(row.number)
                                   : QString()));
        }
    }

    const AutoPostOptions &m_options;
    const Environment &m_env;
    const ComposerServicesFactory &m_services;
    const AutoPostListener &m_listener;
    const PasswordProtection &m_protection;
    QString m_path;
    QList<FileRow> m_fileRows;
    std::unique_ptr<LockFile> m_lock;
    std::unique_ptr<AutoPostJournal> m_journal;
    AutoPostSummary m_summary;
};

} // namespace

AutoPostSummary RunAutoPost(const AutoPostOptions &options, const Environment &env,
                            const ComposerServicesFactory &services, const AutoPostListener &listener,
                            const PasswordProtection &protection)
{
    return AutoPostRun(options, env, services, listener, protection).run();
}

} // namespace vellumar
