#include "compose/SettingsRowReader.h"

namespace vellumar {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// One past the last character that is neither a blank nor a line end: from there on only
// blanks and line ends follow. Found once, so that reading stays linear in the text.
qsizetype endOfContent(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (isBlank(text.at(end - 1)) || isLineEnd(text.at(end - 1))))
        --end;
    return end;
}

// Reads the items in order, telling onItem each one and whether a line end (or the end of
// the text) ended it.
template <typename OnItem>
void readItems(const QString &text, OnItem &&onItem)
{
    const qsizetype n = text.size();
    qsizetype pos = 0;
    if (n > 0 && text.at(0) == QChar(0xFEFF)) // a byte order mark is not part of the first item
        pos = 1;
    // A comma always opens another item, even at the end of the text; a line end only
    // when something other than blanks and line ends follows.
    bool afterComma = false;
    const qsizetype contentEnd = endOfContent(text);
    while (afterComma || pos < contentEnd) {
        afterComma = false;
        while (pos < n && isBlank(text.at(pos)))
            ++pos;
        QString item;
        if (pos < n && text.at(pos) == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), pos + 1);
            const qsizetype end = close < 0 ? n : close;
            item = text.mid(pos + 1, end - pos - 1);
            pos = close < 0 ? n : close + 1;
            while (pos < n && text.at(pos) != QLatin1Char(',') && !isLineEnd(text.at(pos)))
                ++pos;
        } else {
            const qsizetype start = pos;
            while (pos < n && text.at(pos) != QLatin1Char(',') && !isLineEnd(text.at(pos)))
                ++pos;
            item = text.mid(start, pos - start);
        }
        if (pos >= n) {
            onItem(item, true);
            break;
        }
        if (text.at(pos) == QLatin1Char(',')) {
            onItem(item, false);
            afterComma = true;
            ++pos;
        } else {
            onItem(item, true);
            if (text.at(pos) == QLatin1Char('\r') && pos + 1 < n && text.at(pos + 1) == QLatin1Char('\n'))
                ++pos;
            ++pos;
        }
    }
}

} // namespace

QStringList ReadSettingsItems(const QString &text)
{
    QStringList items;
    readItems(text, [&items](const QString &item, bool) { items.append(item); });
    return items;
}

QList<SettingsRecord> ReadSettingsRecords(const QString &text)
{
    QList<SettingsRecord> records;
    QStringList items;
    int line = 1;      // the line the record being read starts on
    int nextLine = 1;  // the line the next item starts on
    readItems(text, [&](const QString &item, bool endsLine) {
        items.append(item);
        nextLine += int(item.count(QLatin1Char('\n'))); // inside a quoted item
        if (!endsLine)
            return;
        // An empty line is no record.
        if (!(items.size() == 1 && items.first().isEmpty()))
            records.append({line, items});
        items.clear();
        line = ++nextLine;
    });
    return records;
}

std::optional<QString> SettingsItemAsWritten(const QString &field)
{
    const QChar quote = QLatin1Char('"');
    if (field.startsWith(quote))
        return std::nullopt;
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('\r'))
        || field.contains(QLatin1Char('\n')) || (!field.isEmpty() && isBlank(field.at(0)));
    if (!needsQuotes)
        return field;
    if (field.contains(quote))
        return std::nullopt;
    return quote + field + quote;
}

SettingsRows ReadSettingsRows(const QString &text)
{
    const QStringList items = ReadSettingsItems(text);
    SettingsRows result;
    const qsizetype whole = items.size() - items.size() % 9;
    for (qsizetype i = 0; i < whole; i += 9) {
        SettingsRow row;
        for (int f = 0; f < 9; ++f)
            row[f] = items.at(i + f);
        result.rows.append(row);
    }
    result.leftOver = items.mid(whole);
    return result;
}

} // namespace vellumar
