#include "sources/modUrlEncode.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

struct Case {
    const char16_t *input;
    const char *utf8;
    const char *eucJp;
};

// Each row: the text, what UrlEncodeUtf8 gives, what UrlEncodeEucJp gives.
const Case cases[] = {
    {u"", "", ""},
    {u" ", "+", "+"},
    {u"+", "%2B", "%2B"},
    {u"@", "@", "@"},
    {u"~", "%7E", "%7E"},
    {u"\t", "%09", "%09"},
    {u"09AZaz*-._", "09AZaz*-._", "09AZaz*-._"},
    {u"[?%/", "%5B%3F%25%2F", "%5B%3F%25%2F"},
    {u"\u3042", "%E3%81%82", "%A4%A2"},             // hiragana a
    {u"\u30BD", "%E3%82%BD", "%A5%BD"},             // katakana so: its Shift_JIS trail byte is a backslash
    {u"\uFF71", "%EF%BD%B1", "%8E%B1"},             // half-width katakana a
    {u"\u00E9", "%C3%A9", "%3F"},                   // not in Shift_JIS: "?"
    {u"\u2170", "%E2%85%B0", "%3F"},                // small roman numeral one: CP932 lead byte 0xFA
    {u"\U0001F600", "%ED%A0%BD%ED%B8%80", "%3F"},   // a surrogate pair: two three-byte sequences
    {u"a b\u3042", "a+b%E3%81%82", "a+b%A4%A2"},
};

TEST(UrlEncode, TableOfCases)
{
    for (const Case &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(UrlEncodeUtf8(input), QLatin1String(c.utf8)) << qPrintable(input);
        EXPECT_EQ(UrlEncodeEucJp(input), QLatin1String(c.eucJp)) << qPrintable(input);
    }
}

// The row of U+2170 must reach the encoder as a pair with lead byte 0xFA (user-defined
// and vendor range F0-FC), not as a character CP932 lacks.
TEST(UrlEncode, VendorLeadByteIsSentAsQuestionMark)
{
    ASSERT_EQ(CodePage::cp932().encode(QString::fromUtf16(u"\u2170")), QByteArray("\xFA\x40"));
    EXPECT_EQ(UrlEncodeEucJp(QString::fromUtf16(u"x\u2170y")), QLatin1String("x%3Fy"));
}

} // namespace
