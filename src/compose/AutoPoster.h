#pragma once
// Auto-posting: publishes the rows of a saved field-set file (wp.csv) one after another,
// each composed and published as ComposeAndPublish does for the editor, with the row's
// fields in place of the editor's (SavedRowFields). Between two rows it waits
// autopost/interval_s seconds (a stop ends the wait). Every row start and end is written
// to the journal "autopost.jsonl" in the working folder; a row the journal holds as
// published is skipped unless `again` is set. A dry run composes each row, fetching its
// sources, hands the article to the listener and publishes nothing; it writes no journal
// line. A stop (RunControl::requestStop) ends the run at its next wait; the row in
// progress is journalled by what its publisher had done: published once the article was
// saved, uncertain while its posting request was in flight (a rerun skips such a row
// unless `again` is set), stopped otherwise, with the id of a draft it left (a rerun goes
// on with that draft instead of making a second post).
// The rows are the file's lines; a line of more or fewer than nine items is refused
// (failed, no field of it used), naming its row and count. The browser rows of one run
// share one Chromium, each row in a browser context of its own (SharedBrowserScope).
#include "compose/ComposeAndPublish.h"
#include "platform/PasswordProtection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vellumar {

class EditorFields;
struct Environment;

// Composed: a dry run's row, composed and not posted. Uncertain: stopped while its post
// was being sent, or skipped since an earlier run was (the user must look at the blog).
enum class RowState { Waiting, Running, Published, Composed, Skipped, Failed, Stopped, Uncertain };

struct AutoPostRow {
    int number = 0;  // in the file, from 1
    QString service; // WordPress, JUGEM, FC2, DTIブログ or Seesaa
    QString title;
    QString url;
    RowState state = RowState::Waiting;
    QString detail;  // the step while running; the reason of a failure; a notice
    QString postId;
    QDateTime scheduledAt; // a scheduled row's time of publication
};

// What the run tells while it goes; every member may be left unset.
struct AutoPostListener {
    std::function<void(const QList<AutoPostRow> &rows)> rowsChosen; // before the first row
    std::function<void(int index, const AutoPostRow &row)> rowChanged; // index into rowsChosen's list
    std::function<void(const QString &message)> warning;
    // Dry run: the article as it would be handed to the publisher.
    std::function<void(const AutoPostRow &row, const PostRequest &article)> composed;
};

struct AutoPostOptions {
    QString file;         // the rows' file
    QList<int> rows;      // row numbers from 1, in this order; empty: every row
    bool again = false;   // post rows the journal holds as published
    bool dryRun = false;
    int intervalSeconds = -1; // between two rows; -1: autopost/interval_s
    bool fileCanBeNamed = false; // the user can name another rows file (the command line's --file)
    // The WordPress options of every row: tags, a draft, or scheduled posts, the first at
    // post.scheduledAt and each next chosen row everySeconds later (its place in rows
    // counts, so that a rerun gives a row the time it had). Draft and scheduled runs
    // take WordPress rows only.
    PostOptions post;
    qint64 everySeconds = 0;
};

struct AutoPostSummary {
    QList<AutoPostRow> rows;
    int published = 0, composed = 0, skipped = 0, failed = 0, uncertain = 0;
    bool stopped = false;
    QStringList warnings;
};

// Builds the content sources and publishers for one row, as the editor's wiring does.
using ComposerServicesFactory =
    std::function<ComposerServices(const Environment &, EditorFields &, std::function<void(const QString &)> notify)>;

// Throws FileError when the file cannot be read or the journal cannot be written,
// InputError when a chosen row is not in the file, when a draft or scheduled run holds a
// row of another service than WordPress, or when the first scheduled row to post would
// not lie ahead; nothing is posted then. Row failures
// are reported in the summary, not thrown.
AutoPostSummary RunAutoPost(const AutoPostOptions &options, const Environment &env,
                            const ComposerServicesFactory &services, const AutoPostListener &listener = {},
                            const PasswordProtection &protection = PasswordProtection());

// The options of the row at index (from 0) in the chosen rows: a scheduled row's time is
// the start plus index times the interval.
PostOptions rowPostOptions(const AutoPostOptions &options, int index);

// "1,3,5-7" as row numbers in that order (each once). Throws InputError naming the part
// that is not a row number or range.
QList<int> parseRowList(const QString &text);

// The name of the service a url publishes to, as the user knows it.
QString serviceName(const QString &url, const Environment &env);

} // namespace vellumar
