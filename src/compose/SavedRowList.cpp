#include "compose/SavedRowList.h"

#include "compose/AutoPostJournal.h"
#include "compose/AutoPoster.h"
#include "compose/SavedFieldSets.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace vellumar {
namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(SavedRowList)
};

// The file's rows, one a line, as the auto-poster numbers them.
QList<SettingsRecord> readRecordsOrThrow(const QString &path, const Environment &env)
{
    if (!QFileInfo(path).isFile())
        throw FileError(Text::tr("The file \"%1\" does not exist.").arg(path) + QLatin1Char('\n')
                        + Text::tr("Save the fields with \"設定保存\" in the editor first."));
    QList<SettingsRecord> records = ReadFieldSetRecords(path, env);
    if (records.isEmpty())
        throw FileError(Text::tr("The file \"%1\" holds no complete saved field set.").arg(path));
    return records;
}

// The text of the rows as the writer of 設定保存 writes them, one a line.
QString rowsText(const QList<SettingsRecord> &records, const QString &path)
{
    QString text;
    for (const SettingsRecord &record : records) {
        QStringList written;
        for (const QString &item : record.items) {
            const std::optional<QString> w = SettingsItemAsWritten(item);
            if (!w)
                throw FileError(Text::tr("The rows of \"%1\" could not be written back: a field holds a double quote "
                                         "the file cannot carry. Nothing was changed.")
                                    .arg(path));
            written << *w;
        }
        text += written.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QString backup = path + QStringLiteral(".bak");
    QFile::remove(backup);
    if (!QFile::copy(path, backup) || !QFile::setPermissions(backup, owner))
        throw FileError(Text::tr("The copy \"%1\" could not be made, so nothing was changed.").arg(backup) + QLatin1Char('\n')
                        + Text::tr("Check the working folder's permissions and free space."));
    QString error;
    if (!WritePrivateFileAtomically(path, bytes, &error))
        throw FileError(Text::tr("The file \"%1\" could not be rewritten; it is unchanged.").arg(path) + QLatin1Char('\n')
                        + QStringLiteral("詳細: ") + error);
}

} // namespace

QList<SavedRowSummary> ListSavedRows(const QString &path, const Environment &env)
{
    const QList<SettingsRecord> records = readRecordsOrThrow(path, env);
    const AutoPostJournal journal(QDir(env.folder.path()).filePath(AutoPostJournal::fileName()));
    QList<SavedRowSummary> rows;
    QHash<QString, int> firstWithKey;
    for (int i = 0; i < records.size(); ++i) {
        const QStringList &items = records.at(i).items;
        SavedRowSummary row;
        row.number = i + 1;
        row.itemCount = int(items.size());
        if (items.size() != qsizetype(SettingsRow().size())) {
            rows << row; // no row: its fields would be shifted
            continue;
        }
        SettingsRow fields;
        for (size_t f = 0; f < fields.size(); ++f)
            fields[f] = items.at(qsizetype(f));
        row.service = serviceName(fields[2], env);
        row.title = fields[4];
        row.category = fields[5];
        row.key = AutoPostJournal::rowKey(fields);
        row.sameAs = firstWithKey.value(row.key, 0);
        if (!row.sameAs)
            firstWithKey.insert(row.key, row.number);
        if (const std::optional<JournalEntry> last = journal.lastEnd(row.key)) {
            // A row once published stays so, whatever a later --again run did.
            row.lastResult = journal.isPublished(row.key) && last->result != QLatin1String("published") ? QStringLiteral("published") : last->result;
            row.lastTime = QDateTime::fromString(last->time, Qt::ISODate);
            row.lastError = last->error;
        }
        rows << row;
    }
    return rows;
}

void DeleteSavedRows(const QString &path, const QList<int> &rows, const Environment &env)
{
    const QList<SettingsRecord> records = readRecordsOrThrow(path, env);
    const QSet<int> doomed(rows.begin(), rows.end());
    for (int n : rows) {
        if (n < 1 || n > records.size())
            throw InputError(Text::tr("Row %1 is not in the file \"%2\"; nothing was removed.").arg(n).arg(path));
    }
    QList<SettingsRecord> kept;
    for (int i = 0; i < records.size(); ++i) {
        if (!doomed.contains(i + 1))
            kept << records.at(i);
    }
    // Written back in the code page it was read in: a file from Windows stays CP932.
    QFile original(path);
    const QByteArray before = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
    const CodePage &configured = env.folder.codePage();
    const CodePage page = configured.isValid(before) ? configured : CodePage::cp932();
    writeAtomically(path, page.encode(rowsText(kept, path)));
}

} // namespace vellumar
