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
