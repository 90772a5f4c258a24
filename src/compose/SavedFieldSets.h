#pragma once
// Saving and loading the editor's main fields as SettingsRows: id, password (protected for
// the current user), url, bname, title, catego (Combo1 when empty), note (CR LF as
// "&vbcrlf&"), Text8, Text9.
// Combo1 is never loaded; Text2, the check boxes and the affiliate boxes are neither saved
// nor loaded.
#include "compose/SettingsRowReader.h"
#include "platform/PasswordProtection.h"

#include <QString>

namespace vellumar {

class EditorFields;
class WorkingFolder;
struct Environment;

// The saved field sets of the working folder: "wp.csv" matched without regard to case,
// the name "wp.csv" itself where several spellings exist, "wp.CSV" (created on saving)
// where none does. The save, the load and auto-posting all use this one file.
QString SavedFieldSetsPath(const WorkingFolder &folder);
// Which file is used when the folder holds "wp.csv" in several spellings ("wp.csv" and
// "wp.CSV"); empty when there is one.
QString SavedFieldSetsChoiceNote(const WorkingFolder &folder);

// What a save did: the file and how many complete rows it holds now.
struct SavedFieldSet {
    QString path;
    qsizetype rows = 0;
};

// Appends the fields as one row to SavedFieldSetsPath (created when missing);
// a field holding a comma or a line break, or beginning with a blank, goes in double
// quotes. The category is catego's, or Combo1's when catego (filled only by a load) is
// empty. Throws InputError naming the box, with nothing appended, for a field the format
// cannot carry (see SettingsItemAsWritten) or holding a character the code page cannot
// hold (naming the character); FileError.
SavedFieldSet SaveFieldSet(EditorFields &fields, const Environment &env,
                  const PasswordProtection &protection = PasswordProtection());

// The rows of the file at path, each line read in the configured code page (CP932 when it is not
// valid there). Throws FileError when the file cannot be read.
SettingsRows ReadFieldSetFile(const QString &path, const Environment &env);

// The same file read line by line (ReadSettingsRecords), as the auto-poster takes its rows.
QList<SettingsRecord> ReadFieldSetRecords(const QString &path, const Environment &env);

// The editor text of a stored body: every "&vbcrlf&" back into CR LF.
QString storedBodyToNote(const QString &stored);

// Puts the nine values of a saved row into their fields (the body through
// storedBodyToNote), with password (the row's second value, unprotected) as the password.
void putRowIntoFields(const SettingsRow &row, const QString &password, EditorFields &fields);

// Reads the file at path (each line in the configured code page, or CP932 when it is not valid
// there) and puts each row into the fields in turn, so that the last row stays. Throws
// FileError when the file cannot be read or holds no row (fields unchanged), and after
// loading the complete rows when the file ends inside a row or a row's sealed password
// could not be opened (that row's password box is left empty; one message for all rows).
void LoadFieldSets(const QString &path, EditorFields &fields, const Environment &env,
                   const PasswordProtection &protection = PasswordProtection());

// The load command: LoadFieldSets on SavedFieldSetsPath. Throws FileError, fields unchanged, when no field set was ever saved.
void LoadSavedFieldSets(EditorFields &fields, const Environment &env,
                        const PasswordProtection &protection = PasswordProtection());

} // namespace vellumar
