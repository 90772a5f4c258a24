// Fuzzes the reader of saved field sets. Properties: on any text it ends, and the rows
// and left-over items are exactly the items in order, cut nine at a time; and rows written
// the way the program writes them (items joined by commas, CR LF after each row; an item
// in double quotes may hold commas and line ends) read back exactly.
#include "FuzzSupport.h"
#include "compose/SettingsRowReader.h"

using namespace vellumar;

namespace {

void checkAnyText(const QString &text)
{
    const QStringList items = ReadSettingsItems(text);
    const SettingsRows read = ReadSettingsRows(text);
    FUZZ_CHECK(read.leftOver.size() < 9);
    FUZZ_CHECK(read.rows.size() * 9 + read.leftOver.size() == items.size());
    qsizetype i = 0;
    for (const SettingsRow &row : read.rows)
        for (const QString &field : row)
            FUZZ_CHECK(field == items.at(i++));
    for (const QString &item : read.leftOver)
        FUZZ_CHECK(item == items.at(i++));
    // Nothing is made up: every item is a piece of the text.
    for (const QString &item : items)
        FUZZ_CHECK(text.contains(item));
}

void checkRoundTrip(const QString &text, bool firstQuoted, unsigned quoting)
{
    QStringList items = text.split(QChar(0x1F));
    while (items.size() % 9)
        items.append(QString());
    QString written;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString &item = items[i];
        const bool quoted = i == 0 ? firstQuoted : ((quoting >> (i % 32)) & 1);
        item.remove(QLatin1Char('"'));
        if (!quoted) {
            // Blanks before an item are skipped, and so is a byte order mark at the start.
            item.remove(QLatin1Char(',')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            while (!item.isEmpty() && (item.at(0) == QLatin1Char(' ') || item.at(0) == QLatin1Char('\t')
                                       || (i == 0 && item.at(0) == QChar(0xFEFF))))
                item.remove(0, 1);
        }
        written += quoted ? QLatin1Char('"') + item + QLatin1Char('"') : item;
        written += (i % 9 == 8) ? QStringLiteral("\r\n") : QStringLiteral(",");
    }
    const SettingsRows read = ReadSettingsRows(written);
    FUZZ_CHECK(read.leftOver.isEmpty());
    FUZZ_CHECK(read.rows.size() * 9 == items.size());
    qsizetype i = 0;
    for (const SettingsRow &row : read.rows)
        for (const QString &field : row)
            FUZZ_CHECK(field == items.at(i++));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textFromBytes(data, size);
    checkAnyText(text);
    unsigned quoting = 0;
    for (size_t i = 0; i < size && i < 4; ++i)
        quoting = quoting << 8 | data[i];
    checkRoundTrip(text, size > 0 && (data[0] & 2), quoting);
    return 0;
}
