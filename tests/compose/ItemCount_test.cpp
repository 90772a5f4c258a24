#include "compose/ItemCount.h"

#include "platform/Errors.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(ItemCountReading, OldNumberReading)
{
    struct Case { const char *text; int count; };
    const Case cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"1 2", 12}, {"7x", 7}, {"x7", 0}, {"", 0},
        {"&H10", 16}, {"&h1f", 31}, {"&O17", 15}, {"1E2", 100}, {"1D2", 100}, {"-5", -5},
        {"+3", 3}, {"\t1\n0", 10}, {".5", 0}, {"1.5", 2}, {"-2.5", -2}, {"12", 12},
        {"&HFFFF", -1}, {"32767", 32767}, {"-32768", -32768}, {"1e", 1}, {"５", 0},
        {"1E-400", 0}, {"-0.000001e-99999999999999999999", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadItemCount(QString::fromUtf8(c.text)), c.count) << c.text;
    for (const char *bad : {"40000", "32767.5", "-32769", "1E10", "&HFFFFF", "1E400", "-1D400",
                            "0.001e99999999999999999999"})
        EXPECT_THROW(ReadItemCount(QString::fromUtf8(bad)), InputError) << bad;
    // Beyond the largest double: too large, not read as 0.
    EXPECT_THROW(ReadItemCount(QString(400, QLatin1Char('9'))), InputError);
    EXPECT_TRUE(std::isinf(ReadLeadingNumber(QStringLiteral("-") + QString(400, QLatin1Char('1')))));
}

} // namespace
