#include "publishers/SeesaaPublisher.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vellumar;

namespace {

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
