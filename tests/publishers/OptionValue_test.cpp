// The shared option-value step and the markup dump.
#include "fakes/TempFolder.h"
#include "platform/CodePage.h"
#include "platform/WorkingFolder.h"
#include "publishers/MarkupDump.h"
#include "publishers/OptionValue.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

const QString kList = QStringLiteral(
    "<OPTION value=10>XNews</OPTION> <OPTION value=11>Tokyo News</OPTION> <OPTION value=12 selected>News</OPTION> "
    "<OPTION value=\"a b\">A &amp; B</OPTION> <OPTION title=t value=14>NoPrefix</OPTION> "
    "<OPTION value=x&amp;y>Amp</OPTION> <OPTION value=\"\">Empty</OPTION> <OPTION value=20>news</OPTION>");

struct FindCase {
    const char *name;
    QString optionText;
    std::optional<QString> expected;
};

TEST(OptionValue, FindsTheOptionWhoseWholeTextMatches)
{
    const FindCase cases[] = {
        {"whole text only, not XNews or Tokyo News; selected mark cut off", QStringLiteral("News"), QStringLiteral("12")},
        {"text with a blank", QStringLiteral("Tokyo News"), QStringLiteral("11")},
        {"lower case as typed", QStringLiteral("news"), QStringLiteral("20")},
        {"escaped text, quoted value", QStringLiteral("A & B"), QStringLiteral("a b")},
        {"&amp; in an unquoted value read back", QStringLiteral("Amp"), QStringLiteral("x&y")},
        {"empty value", QStringLiteral("Empty"), QString()},
        {"prefix missing from the option's start tag", QStringLiteral("NoPrefix"), std::nullopt},
        {"not listed", QStringLiteral("Sports"), std::nullopt},
        {"a part of a name is not the name", QStringLiteral("New"), std::nullopt},
    };
    for (const FindCase &c : cases) {
        const auto value = FindOptionValue(kList, c.optionText, QStringLiteral("<OPTION value="));
        EXPECT_EQ(value.has_value(), c.expected.has_value()) << c.name;
        if (value && c.expected) {
            EXPECT_EQ(*value, *c.expected) << c.name;
        }
    }
}

TEST(OptionValue, ExtractsFromTheGivenPosition)
{
    const QString markup = QStringLiteral("<OPTION label=News value=12>News</OPTION>");
    const qsizetype close = markup.indexOf(QStringLiteral(">News</OPTION>"));
    EXPECT_EQ(ExtractOptionValue(markup, close, QStringLiteral("<OPTION label=News value=")), QStringLiteral("12"));
    EXPECT_EQ(ExtractOptionValue(markup, close, QStringLiteral("<OPTION value=")), std::nullopt);
    EXPECT_EQ(ExtractOptionValue(markup, 0, QStringLiteral("<OPTION label=News value=")), std::nullopt);
    EXPECT_EQ(ExtractOptionValue(markup, -1, QStringLiteral("<OPTION")), std::nullopt);
    // A long list (about 120,000 characters): positions are not limited to 16 bits.
    QString longList;
    for (int i = 0; i < 3000; ++i)
        longList += QStringLiteral("<OPTION value=%1>Category %1</OPTION> ").arg(i);
    EXPECT_EQ(FindOptionValue(longList, QStringLiteral("Category 2999"), QStringLiteral("<OPTION value=")),
              QStringLiteral("2999"));
    const qsizetype late = longList.indexOf(QStringLiteral(">Category 2500</OPTION>"));
    EXPECT_EQ(ExtractOptionValue(longList, late, QStringLiteral("<OPTION value=")), QStringLiteral("2500"));
}

TEST(OptionValue, SearchTextIsTheSerialisedOptionEnd)
{
    EXPECT_EQ(OptionSearchText(QStringLiteral("A&B")), QStringLiteral(">A&amp;B</OPTION>"));
}

TEST(MarkupDump, OneTextFollowedByCrLfInTheCodePage)
{
    test::TempFolder dir;
    const WorkingFolder folder(dir.path(), CodePage::cp932());
    dir.write(QStringLiteral("bbb.txt"), "old content that is longer than the new one\r\n");
    WriteMarkupDump(QStringLiteral("\\bbb.txt"), QStringLiteral("<P>日本</P>\r\n<P>two</P>"), folder);
    EXPECT_EQ(dir.read(QStringLiteral("bbb.txt")), CodePage::cp932().encode(QStringLiteral("<P>日本</P>\r\n<P>two</P>\r\n")));
    EXPECT_EQ(folder.readLines(QStringLiteral("\\BBB.txt")),
              (QStringList{QStringLiteral("<P>日本</P>"), QStringLiteral("<P>two</P>")}));
}

} // namespace
