#include "platform/MarkupEscape.h"

#include "fakes/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

struct EscapeCase {
    const char16_t *input;
    const char16_t *text;      // escapeText
    const char16_t *attribute; // escapeQuotedAttribute (as toHtmlEscaped), for double-quoted values this program writes
    const char16_t *serialised; // serialisedAttributeValue
};

const EscapeCase kCases[] = {
    {u"News", u"News", u"News", u"News"},
    {u"", u"", u"", u"\"\""},
    {u"a<b>&c", u"a&lt;b&gt;&amp;c", u"a&lt;b&gt;&amp;c", u"\"a<b>&amp;c\""},
    {u"A&B", u"A&amp;B", u"A&amp;B", u"A&amp;B"},
    {u"Tokyo News", u"Tokyo News", u"Tokyo News", u"\"Tokyo News\""},
    {u"say \"x\"", u"say \"x\"", u"say &quot;x&quot;", u"\"say &quot;x&quot;\""},
    {u"it's", u"it's", u"it's", u"\"it's\""},
    {u"a=b`c", u"a=b`c", u"a=b`c", u"\"a=b`c\""},
    {u"tab\there", u"tab\there", u"tab\there", u"\"tab\there\""},
    {u"&amp;", u"&amp;amp;", u"&amp;amp;", u"&amp;amp;"},
    {u"http://s.test/?a=1&b=2", u"http://s.test/?a=1&amp;b=2", u"http://s.test/?a=1&amp;b=2",
     u"\"http://s.test/?a=1&amp;b=2\""},
    {u"日本語<b>", u"日本語&lt;b&gt;", u"日本語&lt;b&gt;", u"\"日本語<b>\""},
    {u"<<&&\"\">>", u"&lt;&lt;&amp;&amp;\"\"&gt;&gt;", u"&lt;&lt;&amp;&amp;&quot;&quot;&gt;&gt;", u"\"<<&amp;&amp;&quot;&quot;>>\""},
    {u"x&", u"x&amp;", u"x&amp;", u"x&amp;"},
};

TEST(MarkupEscape, TextAttributeAndSerialisedValue)
{
    for (const EscapeCase &c : kCases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(escapeText(input), QString::fromUtf16(c.text)) << input.toStdString();
        EXPECT_EQ(escapeQuotedAttribute(input), QString::fromUtf16(c.attribute)) << input.toStdString();
        EXPECT_EQ(input.toHtmlEscaped(), QString::fromUtf16(c.attribute)) << input.toStdString();
        EXPECT_EQ(serialisedAttributeValue(input), QString::fromUtf16(c.serialised)) << input.toStdString();
    }
}

TEST(MarkupEscape, TextWithNothingToEscapeIsNotCopied)
{
    const QString plain = QStringLiteral("nothing special here");
    EXPECT_EQ(escapeText(plain).constData(), plain.constData());
    EXPECT_EQ(escapeQuotedAttribute(plain).constData(), plain.constData());
}

} // namespace

namespace {

// What an XML request can carry: XML 1.0's Char production. A form feed or vertical tab
// becomes a line feed; the other C0 controls, U+FFFE, U+FFFF and lone surrogates go.
TEST(XmlCarriableText, KeepsWhatXmlCarriesAndSaysWhatItChanged)
{
    const QChar nul(0), bell(0x07), esc(0x1B), fffe(0xFFFE), ffff(0xFFFF), high(0xD83D), low(0xDE00);
    const struct {
        QString input, output;
        qsizetype lineBreaks;
        QList<char16_t> leftOut;
    } cases[] = {
        {QStringLiteral("plain 日本語 😀 \t\r\n"), QStringLiteral("plain 日本語 😀 \t\r\n"), 0, {}},
        {QStringLiteral("a\fb\vc"), QStringLiteral("a\nb\nc"), 2, {}},
        {QStringLiteral("a") + nul + QStringLiteral("b") + bell + esc, QStringLiteral("ab"), 0, {0, 0x07, 0x1B}},
        {QStringLiteral("x") + fffe + ffff + QStringLiteral("y"), QStringLiteral("xy"), 0, {0xFFFE, 0xFFFF}},
        {QString(high) + low, QString(high) + low, 0, {}},          // a pair is one character
        {QStringLiteral("a") + high + QStringLiteral("b"), QStringLiteral("ab"), 0, {0xD83D}}, // lone high surrogate
        {QString(low) + high, QString(), 0, {0xDE00, 0xD83D}},       // the wrong order pairs nothing
        {QString(high), QString(), 0, {0xD83D}},
        {QString::fromUtf16(u"\u0085\uFFFD\uE000"), QString::fromUtf16(u"\u0085\uFFFD\uE000"), 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toUtf8().toHex().toStdString());
        XmlTextChanges changes;
        EXPECT_EQ(xmlCarriableText(c.input, &changes), c.output);
        EXPECT_EQ(changes.lineBreaks, c.lineBreaks);
        EXPECT_EQ(changes.leftOut, c.leftOut);
        EXPECT_EQ(changes.any(), c.input != c.output);
    }
    // Text that needs no change is the same text, not a copy.
    const QString big(100000, QLatin1Char('x'));
    EXPECT_TRUE(xmlCarriableText(big).isSharedWith(big));
}

} // namespace
