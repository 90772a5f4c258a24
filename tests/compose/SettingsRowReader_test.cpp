#include "compose/SettingsRowReader.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;

namespace {

struct ItemsCase {
    const char *what;
    QString text;
    QStringList items;
};

TEST(SettingsRowReader, ReadsItemsWhateverTheLines)
{
    const QList<ItemsCase> cases{
        {"commas", "a,b,c", {"a", "b", "c"}},
        {"empty field", "a,,c\r\n", {"a", "", "c"}},
        {"every line end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"blanks before items", "  a,\tb ", {"a", "b "}},
        {"quoted item", "\"x, y\r\nz\",b", {"x, y\r\nz", "b"}},
        {"text after closing quote", "\"q\" tail,b", {"q", "b"}},
        {"quote left open", "a,\"open, end", {"a", "open, end"}},
        {"comma at the end", "a,", {"a", ""}},
        {"comma before line end", "a,\r\nb", {"a", "", "b"}},
        {"blank line inside", "a\r\n\r\nb", {"a", "", "b"}},
        {"blank lines at the end", "a,b\r\n\r\n  \r\n", {"a", "b"}},
        {"nothing", "", {}},
        {"only a line end", "\r\n", {}},
        {"byte order mark", QStringLiteral("\uFEFFa,b"), {"a", "b"}},
    };
    for (const ItemsCase &c : cases)
        EXPECT_EQ(ReadSettingsItems(c.text), c.items) << c.what;
}

TEST(SettingsRowReader, GroupsNineItemsPerRow)
{
    const SettingsRows read = ReadSettingsRows("1,2,3,4,5\r\n6,7,8,9\r\na,b,c,d,e,f,g,h,i\r\nx,y\r\n");
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows[0][0], "1");
    EXPECT_EQ(read.rows[0][8], "9");
    EXPECT_EQ(read.rows[1][8], "i");
    EXPECT_EQ(read.leftOver, QStringList({"x", "y"}));
}

// Reading is linear: a long run of line ends costs no more than its length. Each empty
// line is an empty item, so 22,222 rows of nine empty lines stand between the two rows.
TEST(SettingsRowReader, LongRunsOfEmptyLinesReadInLinearTime)
{
    const int emptyLinesBetween = 9 * 22222;
    const int emptyLinesAfter = 200000 - emptyLinesBetween;
    QString text = QStringLiteral("a,b,c,d,e,f,g,h,i\r\n");
    text += QStringLiteral("\r\n").repeated(emptyLinesBetween);
    text += QStringLiteral("1,2,3,4,5,6,7,8,9\r\n");
    text += QStringLiteral("\r\n").repeated(emptyLinesAfter);
    QElapsedTimer clock;
    clock.start();
    const SettingsRows read = ReadSettingsRows(text);
    // Well under a second on an idle machine (35 s when it was quadratic);
    // the bound leaves room for a loaded one.
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(read.rows.size(), 2 + 22222);
    EXPECT_TRUE(read.leftOver.isEmpty());
    EXPECT_EQ(read.rows.first()[8], "i");
    EXPECT_EQ(read.rows.last()[0], "1");
    EXPECT_EQ(read.rows.last()[8], "9");
    EXPECT_EQ(read.rows[1][0], "");
}

} // namespace
