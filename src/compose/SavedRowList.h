#pragma once
// The saved rows of a field-set file (wp.csv) as the auto-post window lists them, with
// each row's last result from the journal, and the removal of chosen rows: the file is
// rewritten atomically (a temporary file in the same folder, flushed to disk, renamed
// over it), the old file kept beside it as "wp.csv.bak".
#include <QDateTime>
#include <QList>
#include <QString>

namespace vellumar {

struct Environment;

struct SavedRowSummary {
    int number = 0;   // in the file, from 1
    QString service;  // WordPress, JUGEM, ...
    QString title;
    QString category;
    QString key;      // the journal's row key
    QString lastResult; // the journal's last word: "published", "failed", ...; empty: never run
    QDateTime lastTime;
    QString lastError;
    int sameAs = 0;   // the first earlier row with the same fields (the password aside); 0: none
    int itemCount = 9; // a line of another count is no row (service, title and key empty)
};

// Reads the file and the working folder's journal "autopost.jsonl". Throws FileError when
// the file is missing or holds no complete row, or the journal cannot be read.
QList<SavedRowSummary> ListSavedRows(const QString &path, const Environment &env);

// Removes the rows (numbers from 1, one a line as the auto-poster numbers them) from the
// file, keeping every other line's items as they read. Throws FileError, with the file unchanged, when
// it cannot be read or written; InputError when a number is not a row of the file.
void DeleteSavedRows(const QString &path, const QList<int> &rows, const Environment &env);

} // namespace vellumar
