// The schedule of `vellumar autopost` as typed: the start and the interval.
#include "compose/AutoPoster.h"
#include "compose/ScheduleText.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace vellumar;

TEST(ScheduleText, ReadsTheStartInLocalTime)
{
    const QDateTime now(QDate(2027, 1, 4), QTime(22, 30));
    const struct {
        const char *typed;
        QDateTime expected; // invalid: refused
    } cases[] = {
        {"2027-01-05T07:00", QDateTime(QDate(2027, 1, 5), QTime(7, 0))},
        {"2027-01-05 07:00:30", QDateTime(QDate(2027, 1, 5), QTime(7, 0, 30))},
        {"tomorrow 07:00", QDateTime(QDate(2027, 1, 5), QTime(7, 0))},
        {"Today 23:15", QDateTime(QDate(2027, 1, 4), QTime(23, 15))},
        {"  tomorrow   7:05 ", QDateTime(QDate(2027, 1, 5), QTime(7, 5))},
        {"tomorrow 25:00", QDateTime()},
        {"2027-13-01T07:00", QDateTime()},
        {"next week", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.expected.isValid()) {
            EXPECT_EQ(parseScheduleStart(QString::fromUtf8(c.typed), now), c.expected);
        } else {
            EXPECT_THROW(parseScheduleStart(QString::fromUtf8(c.typed), now), InputError);
        }
    }
}

TEST(ScheduleText, ReadsTheIntervalInDaysHoursAndMinutes)
{
    const struct {
        const char *typed;
        qint64 seconds; // 0: refused
    } cases[] = {
        {"1d", 86400}, {"12h", 43200}, {"90m", 5400}, {"1d12h", 129600}, {"1D", 86400}, {" 2h30m ", 9000},
        {"0m", 0}, {"1w", 0}, {"12", 0}, {"h", 0}, {"367d", 0}, {"1d x", 0}, {"99999999999d", 0}, {"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.seconds > 0) {
            EXPECT_EQ(parseDuration(QString::fromUtf8(c.typed)), c.seconds);
        } else {
            EXPECT_THROW(parseDuration(QString::fromUtf8(c.typed)), InputError);
        }
    }
}

TEST(ScheduleText, EachChosenRowIsOneIntervalAfterTheLast)
{
    AutoPostOptions options;
    options.post.status = PostStatus::Scheduled;
    options.post.scheduledAt = QDateTime(QDate(2027, 1, 5), QTime(7, 0));
    options.everySeconds = 3600;
    options.post.tags = {QStringLiteral("a")};
    for (int index : {0, 1, 4}) {
        const PostOptions row = rowPostOptions(options, index);
        EXPECT_EQ(row.scheduledAt, QDateTime(QDate(2027, 1, 5), QTime(7 + index, 0)));
        EXPECT_EQ(row.tags, options.post.tags);
    }
    options.post.status = PostStatus::Draft;
    EXPECT_EQ(rowPostOptions(options, 3).scheduledAt, options.post.scheduledAt);
}
