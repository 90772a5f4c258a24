#include "compose/SavedFieldSets.h"

#include "model/EditorFields.h"
#include "compose/SettingsRowReader.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/ReplaceAll.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace vellumar {
namespace {

const QString lineBreak = QStringLiteral("\r\n");
const QString lineBreakToken = QStringLiteral("&vbcrlf&");

// A settings file is a few rows; anything far larger is not one.
constexpr qint64 largestSettingsFile = 16 * 1024 * 1024;

QString readSettingsText(const QString &path, const Environment &env)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileError(QCoreApplication::translate("Files", "The settings file \"%1\" could not be read: %2")
                            .arg(path, QFileInfo(path).isFile() ? file.errorString() : QStringLiteral("no such file")));
    if (file.size() > largestSettingsFile)
        throw FileError(QCoreApplication::translate("Files", "The file \"%1\" is too large to be a settings file.").arg(path));
    const QByteArray bytes = file.readAll();
    const CodePage &codePage = env.folder.codePage();
    // Files written by the Windows tool are Shift_JIS (CP932).
    return codePage.isValid(bytes) ? codePage.decode(bytes) : CodePage::cp932().decode(bytes);
}

} // namespace

SettingsRows ReadFieldSetFile(const QString &path, const Environment &env)
{
    return ReadSettingsRows(readSettingsText(path, env));
}

QString storedBodyToNote(const QString &stored)
{
    return ReplaceAll(stored, lineBreakToken, lineBreak);
}

void putRowIntoFields(const SettingsRow &row, const QString &password, EditorFields &fields)
{
    fields.setText(Field::Id, row[0]);
    fields.setText(Field::Pass, password);
    fields.setText(Field::Url, row[2]);
    fields.setText(Field::Bname, row[3]);
    fields.setText(Field::Title, row[4]);
    fields.setText(Field::Catego, row[5]);
    fields.setText(Field::Note, storedBodyToNote(row[6]));
    fields.setText(Field::Text8, row[7]);
    fields.setText(Field::Text9, row[8]);
}

void SaveFieldSet(EditorFields &fields, const Environment &env, const PasswordProtection &protection)
{
    const QString note = ReplaceAll(fields.text(Field::Note), lineBreak, lineBreakToken);
    const QStringList row{
        fields.text(Field::Id),
        protection.protect(fields.text(Field::Pass)),
        fields.text(Field::Url),
        fields.text(Field::Bname),
        fields.text(Field::Title),
        fields.text(Field::Catego),
        note,
        fields.text(Field::Text8),
        fields.text(Field::Text9),
    };
    TextFileWriter file = env.folder.openForAppend(QStringLiteral("\\wp.CSV"));
    file.writeLine(row.join(QLatin1Char(',')));
    file.close();
}

void LoadFieldSets(const QString &path, EditorFields &fields, const Environment &env,
                   const PasswordProtection &protection)
{
    const SettingsRows read = ReadFieldSetFile(path, env);
    if (read.rows.isEmpty() && read.leftOver.isEmpty())
        throw FileError(QCoreApplication::translate("Files", "The file \"%1\" holds no saved field set.").arg(path));
    for (const SettingsRow &row : read.rows)
        putRowIntoFields(row, protection.unprotect(row[1]), fields);
    if (!read.leftOver.isEmpty()) {
        const QString loaded = read.rows.isEmpty()
            ? QCoreApplication::translate("Files", "Nothing was loaded.")
            : QCoreApplication::translate("Files", "The fields hold the last complete row (row %1).").arg(read.rows.size());
        throw FileError(QCoreApplication::translate("Files", "The file \"%1\" ended inside a row: its last row has %2 of the 9 fields "
                                       "and was not loaded. %3")
                            .arg(path).arg(read.leftOver.size()).arg(loaded));
    }
}

void LoadSavedFieldSets(EditorFields &fields, const Environment &env, const PasswordProtection &protection)
{
    const QString name = QStringLiteral("\\wp.csv");
    if (!env.folder.exists(name))
        throw FileError(QCoreApplication::translate("Files", "There is no saved field set yet: \"wp.csv\" does not exist in %1. "
                                       "Save the fields with \"設定保存\" first.")
                            .arg(env.folder.path()));
    LoadFieldSets(env.folder.filePath(name), fields, env, protection);
}

} // namespace vellumar
