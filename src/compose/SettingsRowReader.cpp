#include "compose/SettingsRowReader.h"

namespace vellumar {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

bool onlyBlanksAndLineEndsFrom(const QString &text, qsizetype pos)
{
    for (; pos < text.size(); ++pos) {
        if (!isBlank(text.at(pos)) && !isLineEnd(text.at(pos)))
            return false;
    }
    return true;
}

} // namespace

QStringList ReadSettingsItems(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    if (n > 0 && text.at(0) == QChar(0xFEFF)) // a byte order mark is not part of the first item
        pos = 1;
    // A comma always opens another item, even at the end of the text; a line end only
    // when something other than blanks and line ends follows.
    bool afterComma = false;
    while (afterComma || !onlyBlanksAndLineEndsFrom(text, pos)) {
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
        items.append(item);
        if (pos >= n)
            break;
        if (text.at(pos) == QLatin1Char(',')) {
            afterComma = true;
            ++pos;
        } else {
            if (text.at(pos) == QLatin1Char('\r') && pos + 1 < n && text.at(pos + 1) == QLatin1Char('\n'))
                ++pos;
            ++pos;
        }
    }
    return items;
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
