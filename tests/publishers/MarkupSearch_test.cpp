#include "publishers/MarkupSearch.h"
#include "publishers/SeesaaPublisher.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(SerialisedAttributeValue, QuotesOnlyWhereTheSerialiserQuotes)
{
    const struct { QString value, serialised; } cases[] = {
        {"Cats", "Cats"},
        {"My Cats", "\"My Cats\""},
        {"", "\"\""},
        {"A&B", "A&amp;B"},
        {"say \"hi\"", "\"say &quot;hi&quot;\""},
        {"a=b", "\"a=b\""},
        {"it's", "\"it's\""},
        {"日記", "日記"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SerialisedAttributeValue(c.value), c.serialised) << c.value.toStdString();
}

TEST(FindOptionText, MatchesTheWholeTextAsTyped)
{
    const QString markup = "<OPTION value=2>XNews</OPTION> <OPTION value=3>Tokyo News</OPTION> "
                           "<OPTION value=4>News</OPTION> <OPTION value=5>A&amp;B</OPTION>";
    const struct { QString text; std::optional<qsizetype> position; } cases[] = {
        {"News", markup.indexOf(">News<") + 2},
        {"A&B", markup.indexOf(">A&amp;B<") + 2},
        {"news", std::nullopt},
        {"B", std::nullopt},
        {"Tokyo", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindOptionText(markup, c.text, "</OPTION>"), c.position) << c.text.toStdString();
}

TEST(FindSeesaaBlogIndex, FindsTheBlogWhoseWholeTitleIsTheName)
{
    const QString list = "<OPTION title=Catsup value=101 selected>Catsup</OPTION> "
                         "<OPTION title=Cats value=102>Cats</OPTION> "
                         "<OPTION title=\"My Cats\" value=103>My Cats</OPTION>";
    const struct { QString name; int index; } cases[] = {
        {"Catsup", 0}, {"Cats", 1}, {"My Cats", 2}, {"Cat", -1}, {"My", -1}, {"", -1}, {"cats", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindSeesaaBlogIndex(list, c.name), c.index) << c.name.toStdString();
    EXPECT_EQ(FindSeesaaBlogIndex("<OPTION>", "Cats"), -1);
}

TEST(FindSeesaaBlogIndex, WorksPastSixteenBitPositions)
{
    QStringList options;
    for (int i = 0; i < 3000; ++i)
        options << QStringLiteral("<OPTION title=blog%1 value=%1>blog%1</OPTION>").arg(i);
    const QString list = options.join(QLatin1Char(' '));
    ASSERT_GT(list.size(), 65536);
    EXPECT_EQ(FindSeesaaBlogIndex(list, "blog2999"), 2999);
}

} // namespace
