#pragma once
// The reader of saved field sets: the text is one run of items, each ended by a comma or
// a line end (CR, LF or CR LF), given out nine at a time as SettingsRows whatever the
// lines. Blanks (spaces, tabs) before an item are skipped; an item opened by a double
// quote runs to the next double quote (quotes dropped, text up to the next comma or line
// end after it ignored); line ends and blanks after the last item end the text.
// SettingsItemAsWritten is the writer's side of the same format.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vellumar {

// id, password (as stored), url, bname, title, catego, note (with "&vbcrlf&"), Text8, Text9
using SettingsRow = std::array<QString, 9>;

struct SettingsRows {
    QList<SettingsRow> rows; // every complete row, in file order
    QStringList leftOver;    // the items of a last row that the text ended inside
};

// The items of one line of the text (a line end inside a quoted item does not end it), as
// the auto-poster reads rows: one record per line that is not empty, whatever its count.
struct SettingsRecord {
    int line = 0; // the line of the text it starts on, from 1
    QStringList items;
};

QStringList ReadSettingsItems(const QString &text);
QList<SettingsRecord> ReadSettingsRecords(const QString &text);
SettingsRows ReadSettingsRows(const QString &text);

// A field as it is written into a row, so that the reader gives it back unchanged: as it
// is, or inside double quotes when it holds a comma or a line end or begins with a blank.
// Nothing when the format cannot carry it (it has no escape for a quote): the field
// begins with a double quote, or needs the quotes and holds a double quote.
std::optional<QString> SettingsItemAsWritten(const QString &field);

} // namespace vellumar
