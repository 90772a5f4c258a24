// `vellumar autopost` as a user runs it, against the real local WordPress (the CTest
// fixture "wordpress"): several rows published with their titles, categories and bodies,
// the journal with the blog's post ids, a second run that posts nothing, --again, and a
// dry run that posts nothing.
#include "fakes/ProgramRun.h"
#include "fakes/TestWordPress.h"
#include "fakes/WordPressReadBack.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class AutoPostWordPress : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QMap<QString, QString> blog = testWordPress();
        url = blog.value("VELLUMAR_WP_URL");
        ASSERT_FALSE(url.isEmpty()) << "no test WordPress: the fixture wordpress_start did not run";
        admin = blog.value("VELLUMAR_WP_ADMIN_USER");
        adminPass = blog.value("VELLUMAR_WP_ADMIN_PASS");
        sandbox.set(QStringLiteral("network/timeout_s"), 60);
    }

    // The blog read back without the program.
    WordPressReadBack readBack() const { return WordPressReadBack(url, admin, adminPass); }
    // One member of a post (an array's items joined with commas).
    QString postMember(const QString &id, const QString &name) const
    {
        return readBack().post(id).value(name).join(QLatin1Char(','));
    }
    QByteArray rows(const QStringList &titles) const
    {
        QByteArray out;
        for (const QString &title : titles)
            out += QStringLiteral("%1,%2,%3,Vellumar test blog,%4,News,First line of %4&vbcrlf&second line,,0\r\n")
                       .arg(admin, adminPass, url, title)
                       .toUtf8();
        return out;
    }
    QList<QJsonObject> journal() const
    {
        QList<QJsonObject> lines;
        for (const QByteArray &line : sandbox.readWorkingFile(QStringLiteral("autopost.jsonl")).split('\n'))
            if (!line.isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        return lines;
    }

    ProgramSandbox sandbox;
    QString url, admin, adminPass;
};

TEST_F(AutoPostWordPress, PublishesTheRowsOnceThenAgainOnRequestAndNothingInADryRun)
{
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QStringList titles{"Auto A " + stamp, "Auto B " + stamp, "Auto C " + stamp};
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(titles));

    const QStringList before = readBack().postIds();
    const ProgramResult first = sandbox.run({"autopost"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QLatin1String("published 3, skipped 0, failed 0"))) << first.err.toStdString();
    const QStringList made = readBack().newSince(before);
    ASSERT_EQ(made.size(), 3);

    // The journal names the blog's post ids, one per row, and holds no password.
    const QList<QJsonObject> lines = journal();
    ASSERT_EQ(lines.size(), 6);
    QStringList journalled;
    for (const QJsonObject &line : lines)
        if (line.value("result").toString() == QLatin1String("published"))
            journalled << line.value("post_id").toString();
    QStringList sortedMade = made, sortedJournalled = journalled;
    sortedMade.sort();
    sortedJournalled.sort();
    EXPECT_EQ(sortedJournalled, sortedMade);
    EXPECT_FALSE(sandbox.readWorkingFile(QStringLiteral("autopost.jsonl")).contains(adminPass.toUtf8()));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString id = journalled.value(i);
        EXPECT_EQ(postMember(id, "title"), titles[i]);
        EXPECT_EQ(postMember(id, "categories"), QStringLiteral("News"));
        EXPECT_TRUE(postMember(id, "description").contains(QStringLiteral("First line of %1<br>second line").arg(titles[i])))
            << postMember(id, "description").toStdString();
        EXPECT_EQ(postMember(id, "post_status"), QStringLiteral("publish"));
    }

    // A second run posts nothing.
    const QStringList afterFirst = readBack().postIds();
    const ProgramResult second = sandbox.run({"autopost"});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QLatin1String("published 0, skipped 3, failed 0"))) << second.err.toStdString();
    EXPECT_TRUE(readBack().newSince(afterFirst).isEmpty());

    // --again posts the chosen row once more.
    const ProgramResult again = sandbox.run({"autopost", "--again", "--rows", "2"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QStringList againMade = readBack().newSince(afterFirst);
    ASSERT_EQ(againMade.size(), 1);
    EXPECT_EQ(postMember(againMade[0], "title"), titles[1]);

    // A dry run prints the articles and posts nothing.
    const QStringList afterAgain = readBack().postIds();
    const qsizetype journalLines = journal().size();
    const ProgramResult dry = sandbox.run({"autopost", "--dry-run", "--again"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    for (const QString &title : titles)
        EXPECT_TRUE(dry.out.contains(QStringLiteral("title: ") + title)) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("url: ") + url));
    EXPECT_TRUE(readBack().newSince(afterAgain).isEmpty());
    EXPECT_EQ(journal().size(), journalLines);
}

} // namespace
