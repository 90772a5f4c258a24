// Fuzzes the option-value step of the browser publishers. Properties: on any markup,
// index and prefix ExtractOptionValue returns without fault, and a value it returns is
// cut from the start tag before the index; and on a list of options serialised the way
// the browser writes them (texts with & < > escaped, values quoted when they need it),
// FindOptionValue gives back, for the first option of each text, exactly its value.
#include "FuzzSupport.h"
#include "publishers/OptionValue.h"

#include <QStringList>

using namespace vellumar;

namespace {

const QString kPrefix = QStringLiteral("<OPTION value=");

// The browser's serialisation, written out here on its own so the test does not lean on
// the unit's helpers.
QString text(const QString &t)
{
    QString out;
    for (QChar c : t) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

QString attribute(const QString &v)
{
    bool quote = v.isEmpty();
    QString out;
    for (QChar c : v) {
        quote |= QStringLiteral(" \t\n\r\f\"'=<>`").contains(c);
        out += c == QLatin1Char('&') ? QStringLiteral("&amp;") : QString(c);
    }
    if (!quote)
        return out;
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

void checkAnyMarkup(const QString &input, qsizetype index)
{
    // The input is split into markup and prefix at the first U+001F.
    const qsizetype cut = input.indexOf(QChar(0x1F));
    const QString markup = cut < 0 ? input : input.left(cut);
    const QString prefix = cut < 0 ? kPrefix : input.mid(cut + 1);
    const std::optional<QString> value = ExtractOptionValue(markup, index, prefix);
    // Qt 6.4's QString::lastIndexOf finds a needle of one U+0000 at the haystack's end, so
    // such a prefix is left out of this property (the publishers' prefixes are constants).
    if (value && prefix != QString(QChar(0))) {
        FUZZ_CHECK(index >= 0 && index <= markup.size());
        FUZZ_CHECK(!prefix.isEmpty() && markup.left(index).contains(prefix));
    }
    (void)FindOptionValue(markup, prefix, kPrefix);
}

void checkSelectList(const QString &input, uint8_t flags)
{
    // Pieces separated by U+001E are option text, value, text, value, ...
    const QStringList pieces = input.split(QChar(0x1E));
    QStringList texts, values;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        texts.append(pieces.at(i));
        // A raw < or > in a quoted value could itself look like the end of an option to
        // the text search, so values here hold neither (category ids never do).
        values.append(QString(pieces.at(i + 1)).remove(QLatin1Char('<')).remove(QLatin1Char('>')));
    }
    QString markup = QStringLiteral("<SELECT name=category>");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            markup += QLatin1Char(' ');
        markup += kPrefix + attribute(values.at(i));
        if ((flags >> (i % 8)) & 1)
            markup += QStringLiteral(" selected");
        markup += QLatin1Char('>') + text(texts.at(i)) + QStringLiteral("</OPTION>");
    }
    markup += QStringLiteral("</SELECT>");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts.indexOf(texts.at(i)) != i)
            continue; // the first option of a text is the one found
        const std::optional<QString> value = FindOptionValue(markup, texts.at(i), kPrefix);
        FUZZ_CHECK(value.has_value());
        FUZZ_CHECK(*value == values.at(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype index = static_cast<int8_t>(data[0]);
    const uint8_t flags = data[1];
    const QString input = fuzz::textFromBytes(data + 1, size - 1);
    checkAnyMarkup(input, index < 0 ? input.size() + index + 1 : index);
    checkSelectList(input, flags);
    return 0;
}
