#include "platform/CodePage.h"

#include "fakes/TempFolder.h"
#include "platform/Errors.h"
#include "platform/WorkingFolder.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(CodePage, Cp932RoundTripOfJapaneseText)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage::cp932());
    const QString text = QStringLiteral("日本語のテキスト ｱｲｳ ソ表");
    folder.openForOutput(QStringLiteral("\\j.txt")).writeLine(text);
    EXPECT_EQ(temp.read("j.txt"), CodePage::cp932().encode(text) + "\r\n");
    EXPECT_EQ(temp.read("j.txt").left(2), QByteArray("\x93\xfa")); // 日 in Shift_JIS
    EXPECT_EQ(folder.readLines(QStringLiteral("\\J.TXT")), QStringList{text});
}

TEST(CodePage, UnrepresentableBecomesQuestionMark)
{
    EXPECT_EQ(CodePage::cp932().roundTrip(QStringLiteral("a😀bé")), QStringLiteral("a?b?"));
    EXPECT_TRUE(CodePage::cp932().isValid(CodePage::cp932().encode(QStringLiteral("日本"))));
    EXPECT_FALSE(CodePage(QStringLiteral("UTF-8")).isValid(CodePage::cp932().encode(QStringLiteral("日本"))));
}

TEST(CodePage, DefaultIsTheLocaleCharsetOrUtf8)
{
    const CodePage page;
    EXPECT_EQ(page.name(), CodePage::localeCharset());
    EXPECT_NE(page.name(), QStringLiteral("ANSI_X3.4-1968")); // a C locale is taken as UTF-8
    EXPECT_EQ(page.roundTrip(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_THROW(CodePage(QStringLiteral("NO-SUCH-CODEPAGE")), Error);
}

} // namespace

namespace {

TEST(CodePageUnencodable, TheFirstCharacterTheCodePageCannotHold)
{
    const struct {
        const char *codePage;
        QString text;
        std::optional<char32_t> first;
    } cases[] = {
        {"CP932", QStringLiteral("日本語①～ abc"), std::nullopt},
        {"CP932", QStringLiteral("ok 😀 then é"), U'😀'},
        {"CP932", QStringLiteral("é"), U'é'},
        {"CP932", QString(), std::nullopt},
        {"UTF-8", QStringLiteral("😀 é 日本"), std::nullopt},
        {"UTF-8", QStringLiteral("a") + QChar(0xDC00), char32_t(0xDC00)},
        {"CP932", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("é"), char32_t(0xD800)},
        {"ISO-8859-1", QStringLiteral("Café 日"), U'日'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CodePage(QLatin1String(c.codePage)).firstUnencodable(c.text), c.first);
    }
}

} // namespace
