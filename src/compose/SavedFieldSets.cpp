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

// The text of a rows file: each line (its line end included) decoded on its own, in the
// configured code page where it is valid there, else as CP932, the code page of the
// Windows tool, so a file holding rows of both tools loads right. A line end (CR, LF) is
// never part of a CP932 or UTF-8 character, so the bytes can be cut there.
QString decodedLineByLine(const QByteArray &bytes, const CodePage &codePage)
{
    if (codePage.isValid(bytes))
        return codePage.decode(bytes);
    const CodePage cp932 = CodePage::cp932();
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        while (end < bytes.size() && (bytes.at(end) == '\n' || bytes.at(end) == '\r'))
            ++end;
        const QByteArray line = bytes.mid(start, end - start);
        text += codePage.isValid(line) ? codePage.decode(line) : cp932.decode(line);
        start = end;
    }
    return text;
}

QString readSettingsText(const QString &path, const Environment &env)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileError(QCoreApplication::translate("Files", "The settings file \"%1\" could not be read: %2")
                            .arg(path, QFileInfo(path).isFile() ? file.errorString() : QStringLiteral("no such file")));
    if (file.size() > largestSettingsFile)
        throw FileError(QCoreApplication::translate("Files", "The file \"%1\" is too large to be a settings file.").arg(path));
    return decodedLineByLine(file.readAll(), env.folder.codePage());
}

// The box a saved field comes from, by its caption in the editor (the category is the
// hidden box a load fills).
QString boxName(Field field)
{
    switch (field) {
    case Field::Id: return QStringLiteral("ID");
    case Field::Pass: return QStringLiteral("PassWord");
    case Field::Url: return QStringLiteral("RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ");
    case Field::Bname: return QStringLiteral("ブログタイトル");
    case Field::Title: return QStringLiteral("タイトル");
    case Field::Combo1: return QStringLiteral("カテゴリー");
    case Field::Note: return QStringLiteral("本文");
    case Field::Text8: return QStringLiteral("投稿用検索キーワード(オプション)");
    case Field::Text9: return QStringLiteral("取込数");
    default: return QCoreApplication::translate("SavedFieldSets", "saved category");
    }
}

// A character as a message can show it: a lone surrogate or a control as nothing.
QString shownCharacter(char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c < 0x20)
        return QString();
    return QString::fromUcs4(&c, 1);
}

} // namespace

SettingsRows ReadFieldSetFile(const QString &path, const Environment &env)
{
    return ReadSettingsRows(readSettingsText(path, env));
}

QList<SettingsRecord> ReadFieldSetRecords(const QString &path, const Environment &env)
{
    return ReadSettingsRecords(readSettingsText(path, env));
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

QString SavedFieldSetsPath(const WorkingFolder &folder)
{
    const QString name = QStringLiteral("\\wp.csv");
    return folder.exists(name) ? folder.filePath(name) : folder.filePath(QStringLiteral("\\wp.CSV"));
}

QString SavedFieldSetsChoiceNote(const WorkingFolder &folder)
{
    const QStringList names = folder.sameNameFiles(QStringLiteral("\\wp.csv"));
    if (names.size() < 2)
        return QString();
    QStringList quoted;
    for (const QString &name : names)
        quoted << QCoreApplication::translate("SavedFieldSets", "\"%1\"").arg(name);
    return QCoreApplication::translate("SavedFieldSets", "The working folder holds %1; \"%2\" is the one used (saving, loading and "
                                                         "auto-posting). Merge the other one into it, or remove it.")
        .arg(quoted.join(QCoreApplication::translate("SavedFieldSets", ", ")), QFileInfo(SavedFieldSetsPath(folder)).fileName());
}

SavedFieldSet SaveFieldSet(EditorFields &fields, const Environment &env, const PasswordProtection &protection)
{
    const QString note = ReplaceAll(fields.text(Field::Note), lineBreak, lineBreakToken);
    const QString saved = fields.text(Field::Catego);
    const QPair<Field, QString> categoryField =
        saved.isEmpty() ? QPair<Field, QString>{Field::Combo1, fields.text(Field::Combo1)}
                        : QPair<Field, QString>{Field::Catego, saved};
    const QList<QPair<Field, QString>> values{
        {Field::Id, fields.text(Field::Id)},
        {Field::Pass, protection.protect(fields.text(Field::Pass))},
        {Field::Url, fields.text(Field::Url)},
        {Field::Bname, fields.text(Field::Bname)},
        {Field::Title, fields.text(Field::Title)},
        // The hidden saved category, which only a load fills; for fields typed in the
        // editor, the category box.
        categoryField,
        {Field::Note, note},
        {Field::Text8, fields.text(Field::Text8)},
        {Field::Text9, fields.text(Field::Text9)},
    };
    // Every field is checked before the file is touched, so a refused save appends nothing.
    QStringList row;
    for (const auto &[field, value] : values) {
        const std::optional<QString> item = SettingsItemAsWritten(value);
        if (!item)
            throw InputError(QCoreApplication::translate(
                                 "SavedFieldSets",
                                 "The box \"%1\" holds a double quote (\") at its start, or together with a "
                                 "comma, a line break or a leading blank; the saved field sets cannot hold that.\n"
                                 "Remove the double quote or put another character in its place, then save again. "
                                 "Nothing was added to wp.csv.")
                                 .arg(boxName(field)));
        if (const std::optional<char32_t> lost = env.folder.codePage().firstUnencodable(value))
            throw InputError(QCoreApplication::translate(
                                 "SavedFieldSets",
                                 "The box \"%1\" holds the character \"%2\" (U+%3), which the code page %4 of the "
                                 "working files cannot hold; it would be saved as \"?\".\n"
                                 "Remove the character or put another one in its place, or set text/codepage to "
                                 "UTF-8, then save again. Nothing was added to wp.csv.")
                                 .arg(boxName(field), shownCharacter(*lost))
                                 .arg(QString::number(uint(*lost), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                                 .arg(env.folder.codePage().name()));
        row.append(*item);
    }
    const QString path = SavedFieldSetsPath(env.folder);
    TextFileWriter file = env.folder.openForAppend(QFileInfo(path).fileName());
    file.writeLine(row.join(QLatin1Char(',')));
    file.close();
    return {path, ReadFieldSetFile(path, env).rows.size()};
}

void LoadFieldSets(const QString &path, EditorFields &fields, const Environment &env,
                   const PasswordProtection &protection)
{
    const SettingsRows read = ReadFieldSetFile(path, env);
    if (read.rows.isEmpty() && read.leftOver.isEmpty())
        throw FileError(QCoreApplication::translate("Files", "The file \"%1\" holds no saved field set.").arg(path));
    // Rows whose sealed password did not open: their password box is left empty.
    QStringList unopened;
    for (qsizetype r = 0; r < read.rows.size(); ++r) {
        const SettingsRow &row = read.rows.at(r);
        const std::optional<QString> password = protection.tryUnprotect(row[1]);
        if (!password)
            unopened.append(QString::number(r + 1));
        putRowIntoFields(row, password.value_or(QString()), fields);
    }
    QStringList problems;
    if (!unopened.isEmpty())
        problems.append(QCoreApplication::translate(
                            "SavedFieldSets",
                            "The saved password of row %1 in \"%2\" could not be opened, so the box \"PassWord\" "
                            "was left empty for it.\n"
                            "The key file %3 is missing or is not the one the password was saved with (for "
                            "example a file copied from another account or machine).\n"
                            "Type the password again; \"設定保存\" then saves it with the current key.")
                            .arg(unopened.join(QStringLiteral(", ")), path, protection.keyFilePath()));
    if (!read.leftOver.isEmpty()) {
        const QString loaded = read.rows.isEmpty()
            ? QCoreApplication::translate("Files", "Nothing was loaded.")
            : QCoreApplication::translate("Files", "The fields hold the last complete row (row %1).").arg(read.rows.size());
        problems.append(QCoreApplication::translate("Files", "The file \"%1\" ended inside a row: its last row has %2 of the 9 fields "
                                       "and was not loaded. %3")
                            .arg(path).arg(read.leftOver.size()).arg(loaded));
    }
    if (!problems.isEmpty())
        throw FileError(problems.join(QStringLiteral("\n\n")));
}

void LoadSavedFieldSets(EditorFields &fields, const Environment &env, const PasswordProtection &protection)
{
    if (!env.folder.exists(QStringLiteral("\\wp.csv")))
        throw FileError(QCoreApplication::translate("Files", "There is no saved field set yet: \"wp.csv\" does not exist in %1. "
                                       "Save the fields with \"設定保存\" first.")
                            .arg(env.folder.path()));
    LoadFieldSets(SavedFieldSetsPath(env.folder), fields, env, protection);
}

} // namespace vellumar
