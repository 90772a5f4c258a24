// `vellumar autopost` and the rest of the command line, run as the built program with no
// display: options and exit statuses, progress and summary on stderr, the journal, the dry
// run on stdout, a service that is down, a missing file, rows out of range, and a stop by
// SIGINT or SIGTERM.
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/FaultServer.h"
#include "fakes/ProgramRun.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace vellumar::test;

namespace {

QByteArray rowsFor(const QStringList &urls)
{
    QByteArray out;
    for (int i = 0; i < urls.size(); ++i)
        out += QStringLiteral("taro,pw-secret,%1,blog,Title %2,News,body %2&vbcrlf&more,kw,3\r\n")
                   .arg(urls[i])
                   .arg(i + 1)
                   .toUtf8();
    return out;
}

QStringList journalResults(const ProgramSandbox &sandbox)
{
    QStringList out;
    for (const QByteArray &line : sandbox.readWorkingFile(QStringLiteral("autopost.jsonl")).split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        out << QStringLiteral("%1:%2").arg(o.value("row").toInt()).arg(o.value("result").toString());
    }
    return out;
}

class AutoPostCommand : public ::testing::Test {
protected:
    void SetUp() override { blog.answerAsWordPress(); }
    qsizetype posts() const { return blog.calls(QStringLiteral("metaWeblog.newPost")).size(); }

    FakeXmlRpcServer blog;
    ProgramSandbox sandbox;
};

// Every help form prints help and posts nothing (autopost --help-all once posted every
// row), and help and the version read no settings, so that a settings file they cannot
// use (an unknown code page aborted every start) does not keep them from working.
TEST_F(AutoPostCommand, HelpAndVersionWorkInEveryForm)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url()}));
    for (const char *codePage : {"UTF-8", "NO-SUCH-CODEPAGE"}) {
        SCOPED_TRACE(codePage);
        sandbox.set(QStringLiteral("text/codepage"), QLatin1String(codePage));
        for (const QStringList &args : {QStringList{"--help"}, QStringList{"autopost", "--help"}, QStringList{"-h"},
                                        QStringList{"--help-all"}, QStringList{"autopost", "--help-all"},
                                        QStringList{"autopost", "--dry-run", "--help-all"}}) {
            const ProgramResult r = sandbox.run(args);
            EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << r.err.toStdString();
            EXPECT_TRUE(r.out.contains(QLatin1String("autopost"))) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(QLatin1String("--rows"))) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(QLatin1String("--dry-run"))) << r.out.toStdString();
        }
        for (const QStringList &args : {QStringList{"--version"}, QStringList{"autopost", "--version"}}) {
            const ProgramResult r = sandbox.run(args);
            EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString();
            EXPECT_TRUE(r.out.startsWith(QLatin1String("vellumar 1."))) << r.out.toStdString();
        }
    }
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_FALSE(QFile::exists(sandbox.workingFile(QStringLiteral("autopost.jsonl"))));
}

// A settings value the program cannot use ends any other start with status 1 and a
// message naming the key, its value and what it takes; nothing is posted. An interval
// of 2147484 s overflowed to no wait at all.
TEST_F(AutoPostCommand, ABadSettingsValueIsNamedAndTheRunDoesNotStart)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url(), blog.url()}));
    const struct {
        const char *key;
        const char *value;
        const char *said;
    } cases[] = {
        {"text/codepage", "NO-SUCH-CODEPAGE", "text/codepage"},
        {"autopost/interval_s", "2147484", "from 0 to 86400"},
        {"network/timeout_s", "-5", "from 1 to 3600"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ProgramSandbox own;
        own.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url(), blog.url()}));
        own.set(QLatin1String(c.key), QLatin1String(c.value));
        for (const QStringList &args : {QStringList{"autopost"}, QStringList{"autopost", "--dry-run"}}) {
            const ProgramResult r = own.run(args, 60000);
            EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString() << r.err.toStdString();
            EXPECT_FALSE(r.crashed);
            EXPECT_TRUE(r.err.contains(QLatin1String(c.key))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QLatin1String(c.value))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QLatin1String(c.said))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        EXPECT_FALSE(QFile::exists(own.workingFile(QStringLiteral("autopost.jsonl"))));
    }
    EXPECT_TRUE(blog.calls().isEmpty());
}

TEST_F(AutoPostCommand, ABadCommandLineExitsWithStatus2AndAUsageLine)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url()}));
    const QStringList cases[] = {
        {"--bogus"},
        {"autopost", "--bogus"},
        {"autopost", "--rows"},
        {"autopost", "--rows", "x"},
        {"autopost", "--rows", "3-1"},
        {"autopost", "--rows", "0"},
        {"autopost", "--interval", "-1"},
        {"autopost", "--interval", "soon"},
        {"frobnicate"},
        {"autopost", "extra"},
        {"--rows", "1"},
    };
    for (const QStringList &args : cases) {
        const ProgramResult r = sandbox.run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("Usage: vellumar"))) << args.join(' ').toStdString() << r.err.toStdString();
    }
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(QFile::exists(sandbox.workingFile(QStringLiteral("autopost.jsonl"))));
}

// A bad command line is told in the words of the help: each problem named in quotes, the
// usage line naming the values as the help does.
TEST_F(AutoPostCommand, ABadCommandLineNamesItsProblem)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url()}));
    const struct {
        QStringList args;
        const char *said;
    } cases[] = {
        {{"autopost", "--rows", "-1"}, "\"-1\" is below 1"},
        {{"autopost", "--rows", "99999999999"}, "\"99999999999\" is too large"},
        {{"autopost", "--rows", "1-99999999999"}, "\"99999999999\" is too large"},
        {{"autopost", "--rows", "2,0"}, "\"0\" is not a row number"},
        {{"autopost", "--bogus"}, "There is no option \"--bogus\"."},
        {{"autopost", "--rows"}, "The option \"--rows\" needs a value: --rows LIST."},
        {{"autopost", "--again=yes"}, "The option \"--again\" takes no value"},
    };
    for (const auto &c : cases) {
        const ProgramResult r = sandbox.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.said))) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("Usage: vellumar [autopost [--file PATH] [--rows LIST] [--again] [--dry-run] [--interval SECONDS]")))
            << r.err.toStdString();
    }
    EXPECT_EQ(posts(), 0);
}

// The help (always in the program's own language, Japanese, since it reads no settings)
// has no English line left, its columns line up on a terminal where a full-width
// character takes two columns, and a usage error in Japanese names the values as it does.
TEST_F(AutoPostCommand, TheHelpIsJapaneseAlignedByDisplayWidthAndMatchesTheUsageLine)
{
    const ProgramResult r = sandbox.run({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 8) << r.out.toStdString();
    const auto width = [](const QString &text) {
        int w = 0;
        for (const char32_t c : text.toUcs4())
            w += (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60) ? 2 : 1;
        return w;
    };
    QList<int> descriptionColumns;
    for (const QString &line : lines) {
        // Every line holds Japanese, except the option names and the command's name.
        const bool japanese = std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        EXPECT_TRUE(japanese) << line.toStdString();
        if (!line.startsWith(QLatin1String("  -")))
            continue;
        const qsizetype gap = line.indexOf(QLatin1String("  "), line.indexOf(QLatin1Char('-')));
        ASSERT_GT(gap, 0) << line.toStdString();
        qsizetype start = gap;
        while (start < line.size() && line.at(start) == QLatin1Char(' '))
            ++start;
        descriptionColumns << width(line.left(start));
    }
    ASSERT_GE(descriptionColumns.size(), 7) << r.out.toStdString();
    for (int column : std::as_const(descriptionColumns))
        EXPECT_EQ(column, descriptionColumns.first()) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("--file <パス>"))) << r.out.toStdString();

    sandbox.set(QStringLiteral("ui/language"), QStringLiteral("ja"));
    const ProgramResult bad = sandbox.run({"autopost", "--bogus"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("「--bogus」というオプションはありません。"))) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains(lines.first())) << bad.err.toStdString() << lines.first().toStdString();
}

// A folder or a named pipe given as the rows file is said to be one (a pipe used to be
// "does not exist"), with what to give instead; the run does not wait on the pipe.
TEST_F(AutoPostCommand, AFolderOrAPipeAsTheRowsFileIsToldAsSuch)
{
    const QString pipe = sandbox.workingFile(QStringLiteral("rows.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString path;
        const char *said;
    } cases[] = {
        {sandbox.workingFolder(), "is a folder, not a rows file"},
        {pipe, "is not a regular file"},
    };
    for (const auto &c : cases) {
        const ProgramResult r = sandbox.run({"autopost", "--file", c.path}, 20000);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1String("Auto-posting could not start.\n")), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.said))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("--file"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("does not exist"))) << r.err.toStdString();
    }
    EXPECT_EQ(posts(), 0);
}

// With wp.csv and wp.CSV both in the working folder, the run says which one it posts.
TEST_F(AutoPostCommand, WithWpCsvInTwoSpellingsTheRunSaysWhichItUses)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url()}));
    sandbox.writeWorkingFile(QStringLiteral("wp.CSV"), rowsFor({blog.url(), blog.url()}));
    const ProgramResult r = sandbox.run({"autopost", "--dry-run"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("\"wp.CSV\", \"wp.csv\"; \"wp.csv\" is the one used"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("composed 1"))) << r.err.toStdString();
}

TEST_F(AutoPostCommand, PublishesTheRowsThenSkipsThemAndAgainPostsThemAgain)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url(), blog.url()}));
    const ProgramResult first = sandbox.run({"autopost"});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_FALSE(first.crashed);
    EXPECT_TRUE(first.err.contains(QLatin1String("row 1 (1/2) WordPress: published (post id 101)"))) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QLatin1String("row 2 (2/2) WordPress: published (post id 102)"))) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QLatin1String("published 2, skipped 0, failed 0"))) << first.err.toStdString();
    EXPECT_FALSE(first.err.contains(QLatin1String("pw-secret")));
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(journalResults(sandbox), (QStringList{"1:started", "1:published", "2:started", "2:published"}));
    EXPECT_EQ(QFile::permissions(sandbox.workingFile(QStringLiteral("autopost.jsonl"))),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    const ProgramResult second = sandbox.run({"autopost"});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QLatin1String("published 0, skipped 2, failed 0"))) << second.err.toStdString();
    EXPECT_EQ(posts(), 2);

    const ProgramResult again = sandbox.run({"autopost", "--again", "--rows", "2"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The row's number in the file, then which of the chosen rows it is.
    EXPECT_TRUE(again.err.contains(QLatin1String("row 2 (1/1) WordPress: "))) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QLatin1String("published 1, skipped 0, failed 0"))) << again.err.toStdString();
    EXPECT_EQ(posts(), 3);
}

TEST_F(AutoPostCommand, TakesAnotherFileAndTheIntervalOption)
{
    sandbox.writeWorkingFile(QStringLiteral("elsewhere.csv"), rowsFor({blog.url(), blog.url()}));
    QElapsedTimer clock;
    clock.start();
    const ProgramResult r =
        sandbox.run({"autopost", "--file", sandbox.workingFile(QStringLiteral("elsewhere.csv")), "--interval", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(posts(), 2);
}

TEST_F(AutoPostCommand, ARowWhoseServiceIsDownFailsTheOthersArePublishedAndTheStatusIs1)
{
    DeadAddress dead;
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"),
                             rowsFor({blog.url(), dead.url(QStringLiteral("/xmlrpc.php")), blog.url()}));
    const ProgramResult r = sandbox.run({"autopost"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("published 2, skipped 0, failed 1"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("row 2 (WordPress): "))) << r.err.toStdString();
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(journalResults(sandbox),
              (QStringList{"1:started", "1:published", "2:started", "2:failed", "3:started", "3:published"}));
}

TEST_F(AutoPostCommand, AMissingFileOrARowOutOfRangeIsSaidClearlyAndNothingIsPosted)
{
    const ProgramResult missing = sandbox.run({"autopost"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(sandbox.workingFile(QStringLiteral("wp.csv")))) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains(QLatin1String("does not exist"))) << missing.err.toStdString();

    const QByteArray rows = rowsFor({blog.url(), blog.url()});
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows);
    const ProgramResult outOfRange = sandbox.run({"autopost", "--rows", "1,5"});
    EXPECT_EQ(outOfRange.exitCode, 1);
    EXPECT_TRUE(outOfRange.err.contains(QLatin1String("Row 5"))) << outOfRange.err.toStdString();
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(QFile::exists(sandbox.workingFile(QStringLiteral("autopost.jsonl"))));
    EXPECT_EQ(sandbox.readWorkingFile(QStringLiteral("wp.csv")), rows);
}

// A last journal line cut off by an ended program is reported once: the run drops it from
// the journal and keeps every other line, so that the next run has nothing to report.
TEST_F(AutoPostCommand, ACutOffJournalLineIsReportedOnceAndDroppedKeepingTheOtherLines)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url()}));
    const QByteArray other = "{\"file\":\"/elsewhere.csv\",\"row\":4,\"key\":\"k\",\"result\":\"published\"}\n";
    const QByteArray cut = "{\"file\":\"/x\",\"result\":\"publ";
    sandbox.writeWorkingFile(QStringLiteral("autopost.jsonl"), other + cut);
    const ProgramResult r = sandbox.run({"autopost"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1String("cut off")), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("nothing needs to be done"))) << r.err.toStdString();
    const QByteArray journal = sandbox.readWorkingFile(QStringLiteral("autopost.jsonl"));
    EXPECT_TRUE(journal.startsWith(other)) << journal.toStdString();
    EXPECT_FALSE(journal.contains(cut)) << journal.toStdString();
    EXPECT_EQ(QFile::permissions(sandbox.workingFile(QStringLiteral("autopost.jsonl"))).toInt() & 0x0077, 0);
    EXPECT_EQ(posts(), 1);

    const ProgramResult next = sandbox.run({"autopost"});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_FALSE(next.err.contains(QLatin1String("cut off"))) << next.err.toStdString();
    EXPECT_EQ(posts(), 1);
}

TEST_F(AutoPostCommand, ADryRunPrintsEachArticleAndPostsNothing)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url(), blog.url()}));
    const ProgramResult r = sandbox.run({"autopost", "--dry-run", "--rows", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("service: WordPress"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("url: %1").arg(blog.url()))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("title: Title 2"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("category: News"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("<![CDATA[body 2<br>more]]>"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QLatin1String("Title 1")));
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_FALSE(QFile::exists(sandbox.workingFile(QStringLiteral("autopost.jsonl"))));
}

TEST_F(AutoPostCommand, SigintAndSigtermStopTheRunAtItsNextWaitWithStatus130)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QFile::remove(sandbox.workingFile(QStringLiteral("autopost.jsonl")));
        sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url(), blog.url()}));
        const qsizetype before = posts();
        QProcess process;
        sandbox.start(process, {"autopost", "--interval", "120"});
        // Row 1 is published, then the run waits two minutes before row 2.
        QElapsedTimer waited;
        waited.start();
        QByteArray err;
        while (!err.contains("published (post id") && waited.elapsed() < 120000) {
            process.waitForReadyRead(200);
            err += process.readAllStandardError();
        }
        ASSERT_TRUE(err.contains("published (post id")) << err.toStdString();
        QElapsedTimer stopping;
        stopping.start();
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_LT(stopping.elapsed(), 30000);
        err += process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
        EXPECT_TRUE(err.contains("published 1, skipped 0, failed 0")) << err.toStdString();
        EXPECT_EQ(posts(), before + 1);
        EXPECT_EQ(journalResults(sandbox), (QStringList{"1:started", "1:published"}));
    }
}

// What a row's publish noted (an unknown category) is on stderr with the row, and a row of
// ten items is refused by number and count: its shifted password never reaches stdout,
// stderr or the journal, in a dry run or a run.
TEST_F(AutoPostCommand, TheNoCategoryNoteIsPrintedAndARowOfTenItemsShowsNoneOfItsFields)
{
    FakeXmlRpcServer nextBlog(QStringLiteral("taro"), QStringLiteral("pw-next")); // the third row's
    nextBlog.answerAsWordPress();
    const QByteArray rows = (QStringLiteral("taro,pw-secret,%1,blog,Unknown category,Nowhere,body,kw,3\r\n"
                                            "taro,pw-shifted,%1,blog,Hello, world,News,body,kw,3\r\n")
                                 .arg(blog.url())
                             + QStringLiteral("taro,pw-next,%1,blog,Next,News,body,kw,3\r\n").arg(nextBlog.url()))
                                .toUtf8();
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows);
    for (const QStringList &args : {QStringList{"autopost", "--dry-run"}, QStringList{"autopost"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramResult r = sandbox.run(args);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("Row 2 of"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("has 10 items instead of 9"))) << r.err.toStdString();
        for (const char *secret : {"pw-secret", "pw-shifted", "pw-next"}) {
            EXPECT_FALSE(r.out.contains(QLatin1String(secret))) << r.out.toStdString();
            EXPECT_FALSE(r.err.contains(QLatin1String(secret))) << r.err.toStdString();
        }
        if (args.contains(QStringLiteral("--dry-run")))
            continue;
        EXPECT_TRUE(r.err.contains(QLatin1String("row 1 (1/3) WordPress: published (post id 101): "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("\"Nowhere\""))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("published 2, skipped 0, failed 1"))) << r.err.toStdString();
    }
    EXPECT_EQ(posts() + nextBlog.calls(QStringLiteral("metaWeblog.newPost")).size(), 2);
    const QByteArray journal = sandbox.readWorkingFile(QStringLiteral("autopost.jsonl"));
    EXPECT_TRUE(journal.contains("\"note\":")) << journal.toStdString();
    EXPECT_TRUE(journal.contains("Nowhere")) << journal.toStdString();
    EXPECT_FALSE(journal.contains("pw-"));
}

// A row stopped while its post was being sent says so in the summary and on the next runs,
// with what to look at; the status is 1 until the user has posted it with --again.
TEST_F(AutoPostCommand, ARowThatMayHaveBeenPostedIsNamedInTheSummaryAndSkippedByTheNextRun)
{
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rowsFor({blog.url()}));
    blog.setReply(QStringLiteral("mt.publishPost"),
                  {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<boolean>1</boolean>")), 30000});
    QProcess process;
    sandbox.start(process, {"autopost"});
    QElapsedTimer waited;
    waited.start();
    QByteArray err;
    while (blog.calls(QStringLiteral("mt.publishPost")).isEmpty() && waited.elapsed() < 60000) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    ASSERT_FALSE(blog.calls(QStringLiteral("mt.publishPost")).isEmpty()) << err.toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("may have been posted 1")) << err.toStdString();
    EXPECT_TRUE(err.contains("row 1 (WordPress): Row 1 was stopped while it was being posted to WordPress"))
        << err.toStdString();
    EXPECT_EQ(journalResults(sandbox), (QStringList{"1:started", "1:uncertain"}));

    blog.answerAsWordPress();
    const ProgramResult rerun = sandbox.run({"autopost"});
    EXPECT_EQ(rerun.exitCode, 1) << rerun.err.toStdString();
    EXPECT_TRUE(rerun.err.contains("post id 101")) << rerun.err.toStdString();
    EXPECT_TRUE(rerun.err.contains("vellumar autopost --again --rows 1")) << rerun.err.toStdString();
    EXPECT_EQ(posts(), 1);
    const ProgramResult again = sandbox.run({"autopost", "--again"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(posts(), 2);
}

} // namespace
