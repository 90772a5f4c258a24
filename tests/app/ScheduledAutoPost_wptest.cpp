// `vellumar autopost --schedule START --every DURATION` (and --status draft, --tags)
// against the real local WordPress: each row a scheduled post one interval after the
// last, read back from the blog's database; a rerun schedules nothing new; rows of other
// services are refused before anything is posted.
#include "fakes/ProgramRun.h"
#include "fakes/TestWordPress.h"
#include "fakes/WordPressDatabase.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class ScheduledAutoPost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(testBlog().value("VELLUMAR_WP_URL").isEmpty()) << "no test WordPress: the fixture wordpress_start did not run";
        sandbox.set(QStringLiteral("network/timeout_s"), 60);
        stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    }

    QByteArray row(const QString &title, const QString &url = QString()) const
    {
        return QStringLiteral("%1,%2,%3,Vellumar test blog,%4,News,Body of %4,,0\r\n")
            .arg(testBlog().value("VELLUMAR_WP_ADMIN_USER"), testBlog().value("VELLUMAR_WP_ADMIN_PASS"),
                 url.isEmpty() ? testBlog().value("VELLUMAR_WP_URL") : url, title)
            .toUtf8();
    }

    // The posts of this test (titles holding its stamp): id, status, date in UTC, by title.
    QList<QStringList> posts() const
    {
        return queryTestDatabase(QStringLiteral("SELECT ID, post_status, post_date_gmt, post_title FROM wp_posts WHERE post_type = "
                                                "'post' AND post_title LIKE '%%%1%%' ORDER BY post_title")
                                     .arg(stamp));
    }

    ProgramSandbox sandbox;
    QString stamp;
};

} // namespace

TEST_F(ScheduledAutoPost, FiveRowsBecomeFiveScheduledPostsOneIntervalApartAndARerunAddsNone)
{
    QByteArray file;
    for (int i = 1; i <= 5; ++i)
        file += row(QStringLiteral("Row %1 %2").arg(i).arg(stamp));
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), file);
    // Tomorrow at 07:00 local time, rows 12 hours apart.
    const QDateTime start(QDate::currentDate().addDays(1), QTime(7, 0));
    const QStringList args{"autopost", "--schedule", "tomorrow 07:00", "--every", "12h", "--tags", "Scheduled, 予約"};

    const ProgramResult first = sandbox.run(args);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QList<QStringList> made = posts();
    ASSERT_EQ(made.size(), 5) << first.err.toStdString();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(made[i].value(1), QStringLiteral("future"));
        EXPECT_EQ(made[i].value(2), start.addSecs(12 * 3600 * i).toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        EXPECT_EQ(postTerms(made[i].value(0), QStringLiteral("post_tag")), (QStringList{"Scheduled", "予約"}));
    }
    // The journal keeps each row's scheduled time and post id.
    QStringList journalled;
    for (const QByteArray &line : sandbox.readWorkingFile(QStringLiteral("autopost.jsonl")).split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value("result").toString() != QLatin1String("published"))
            continue;
        EXPECT_EQ(entry.value("post_status").toString(), QStringLiteral("future"));
        EXPECT_EQ(QDateTime::fromString(entry.value("scheduled").toString(), Qt::ISODate).toSecsSinceEpoch(),
                  start.addSecs(12 * 3600 * (entry.value("row").toInt() - 1)).toSecsSinceEpoch());
        journalled << entry.value("post_id").toString();
    }
    QStringList ids;
    for (const QStringList &p : made)
        ids << p.value(0);
    journalled.sort();
    ids.sort();
    EXPECT_EQ(journalled, ids);

    const ProgramResult rerun = sandbox.run(args);
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err.toStdString();
    EXPECT_TRUE(rerun.err.contains(QLatin1String("published 0, skipped 5, failed 0"))) << rerun.err.toStdString();
    EXPECT_EQ(posts().size(), 5);
}

TEST_F(ScheduledAutoPost, DraftsAndRefusals)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), row(QStringLiteral("Draft %1").arg(stamp)));
    const ProgramResult drafts = sandbox.run({"autopost", "--status", "draft"});
    ASSERT_EQ(drafts.exitCode, 0) << drafts.err.toStdString();
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0].value(1), QStringLiteral("draft"));

    // A JUGEM row among WordPress rows: nothing is posted.
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"),
                             row(QStringLiteral("Never %1").arg(stamp)) + row(QStringLiteral("Jugem %1").arg(stamp), QStringLiteral("http://127.0.0.1:9/jugem/")));
    const ProgramResult refused = sandbox.run({"autopost", "--schedule", "tomorrow 07:00"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String("row 2 (JUGEM)"))) << refused.err.toStdString();
    EXPECT_EQ(posts().size(), 1);

    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), row(QStringLiteral("Never %1").arg(stamp)));
    const struct {
        QStringList args;
        const char *expected;
    } usage[] = {
        {{"autopost", "--schedule", "2020-01-01T07:00"}, "not in the future"},
        {{"autopost", "--schedule", "next week"}, "cannot be read"},
        {{"autopost", "--schedule", "tomorrow 07:00", "--every", "0m"}, "cannot be read"},
        {{"autopost", "--every", "1d"}, "--every needs --schedule"},
        {{"autopost", "--status", "future"}, "--status takes publish or draft"},
        {{"autopost", "--status", "draft", "--schedule", "tomorrow 07:00"}, "do not go together"},
    };
    for (const auto &u : usage) {
        SCOPED_TRACE(u.args.join(' ').toStdString());
        const ProgramResult r = sandbox.run(u.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QLatin1String(u.expected))) << r.err.toStdString();
    }
    EXPECT_EQ(posts().size(), 1);
}
