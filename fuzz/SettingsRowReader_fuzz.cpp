// Fuzzes the reader and writer of saved field sets. Properties: on any text the reader
// ends, and the rows and left-over items are exactly the items in order, cut nine at a
// time, each a piece of the text; rows written the way the program writes them (each
// field as SettingsItemAsWritten gives it, joined by commas, CR LF after each row) read
// back exactly; and the writer refuses only fields the format cannot carry. Inputs run
// up to a few megabytes (-max_len), so reading must stay linear.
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
    // Nothing is made up: the items are pieces of the text, in order.
    qsizetype from = 0;
    for (const QString &item : items) {
        const qsizetype at = text.indexOf(item, from);
        FUZZ_CHECK(at >= 0);
        from = at + item.size();
    }
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// A field the writer may refuse: one that begins with a double quote, or holds one and
// would need the quotes (a comma, a line end, a leading blank).
bool cannotBeCarried(const QString &field)
{
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('\r'))
        || field.contains(QLatin1Char('\n')) || (!field.isEmpty() && isBlank(field.at(0)));
    return field.startsWith(QLatin1Char('"')) || (needsQuotes && field.contains(QLatin1Char('"')));
}

// Items cut from the text at U+001F; unquoted (bit clear in quoting) an item loses its
// quotes, commas and line ends, so that plain and quoted items both occur.
void checkRoundTrip(const QString &text, unsigned quoting)
{
    QStringList items = text.split(QChar(0x1F));
    while (items.size() % 9)
        items.append(QString());
    QString written;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString &item = items[i];
        if (!((quoting >> (i % 32)) & 1))
            item.remove(QLatin1Char('"')).remove(QLatin1Char(',')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // A byte order mark at the very start of the text is not part of the first item.
        while (i == 0 && item.startsWith(QChar(0xFEFF)))
            item.remove(0, 1);
        const std::optional<QString> asWritten = SettingsItemAsWritten(item);
        FUZZ_CHECK(asWritten.has_value() != cannotBeCarried(item));
        if (!asWritten)
            item = QStringLiteral("refused"); // the program saves nothing then; a stand-in
        written += asWritten ? *asWritten : item;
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
    checkRoundTrip(text, quoting);
    return 0;
}
