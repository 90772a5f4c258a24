// The auto-poster against a local fixed-answer WordPress (real XML-RPC publisher, real
// wiring): rows published in order with their own fields, the journal and what a rerun
// skips, --again, the dry run, row lists, a service that is down, a missing file, a row
// out of range, a cut-off journal line, a sealed password that does not open, a stop and
// what it leaves (a post in flight, a draft to go on with), rows of another item count.
#include "app/ServiceWiring.h"
#include "compose/AutoPostJournal.h"
#include "compose/AutoPoster.h"
#include "compose/SavedRowFields.h"
#include "fakes/ErrorOf.h"
#include "fakes/FakeWordPressRest.h"
#include "fakes/StopLater.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/FaultServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/EditorFields.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "publishers/PageSteps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <sys/stat.h>
#include <cstdlib>
#include <ctime>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct CsvRow {
    QString title;
    QString url;
    QString category = QStringLiteral("News");
    QString body = QStringLiteral("line one&vbcrlf&line two");
    QString password = QStringLiteral("pw-secret");
};

QByteArray csv(const QList<CsvRow> &rows)
{
    QByteArray out;
    for (const CsvRow &r : rows)
        out += QStringLiteral("taro,%1,%2,blog,%3,%4,%5,kw,3\r\n")
                   .arg(r.password, r.url, r.title, r.category, r.body)
                   .toUtf8();
    return out;
}

QList<QJsonObject> journalLines(const TempFolder &folder)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : folder.read(QStringLiteral("autopost.jsonl")).split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

QStringList results(const QList<QJsonObject> &lines)
{
    QStringList out;
    for (const QJsonObject &o : lines)
        out << QStringLiteral("%1:%2").arg(o.value("row").toInt()).arg(o.value("result").toString());
    return out;
}

QStringList postedTitles(const FakeXmlRpcServer &blog)
{
    QStringList titles;
    for (const RecordedXmlRpcCall &call : blog.calls(QStringLiteral("metaWeblog.newPost"))) {
        const QString body = QString::fromUtf8(call.body);
        const qsizetype at = body.indexOf(QLatin1String("<name>title</name><value><string>"));
        const qsizetype from = at + qsizetype(strlen("<name>title</name><value><string>"));
        titles << body.mid(from, body.indexOf(QLatin1String("</string>"), from) - from);
    }
    return titles;
}

class AutoPoster : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunControl::clearStop();
        blog.answerAsWordPress();
    }
    void TearDown() override { RunControl::clearStop(); }

    void writeRows(const QList<CsvRow> &rows) { folder.write(QStringLiteral("wp.csv"), csv(rows)); }
    QList<CsvRow> threeRows() const
    {
        return {{QStringLiteral("First"), blog.url()}, {QStringLiteral("Second"), blog.url()},
                {QStringLiteral("Third"), blog.url()}};
    }
    AutoPostSummary run(AutoPostOptions options = {}, const AutoPostListener &listener = {})
    {
        if (options.file.isEmpty())
            options.file = folder.file(QStringLiteral("wp.csv"));
        return RunAutoPost(options, env, makeComposerServices, listener, protection());
    }
    PasswordProtection protection() const { return PasswordProtection(keys.file(QStringLiteral("password.key"))); }

    FakeXmlRpcServer blog;
    TempFolder folder, keys;
    Environment env{testSettings(folder.path())};
};

TEST_F(AutoPoster, PublishesEveryRowWithItsOwnFieldsAndJournalsEachStartAndEnd)
{
    writeRows(threeRows());
    const AutoPostSummary summary = run();
    EXPECT_EQ(summary.published, 3);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(summary.skipped, 0);
    EXPECT_EQ(postedTitles(blog), (QStringList{"First", "Second", "Third"}));
    // The saved category is the category: News is filed as id 4.
    ASSERT_EQ(blog.calls(QStringLiteral("mt.setPostCategories")).size(), 3);
    EXPECT_TRUE(blog.calls(QStringLiteral("mt.setPostCategories"))[0].body.contains("<string>4</string>"));
    // The body: CR LF back from "&vbcrlf&", then "<br>" in the composed CDATA.
    EXPECT_TRUE(blog.calls(QStringLiteral("metaWeblog.newPost"))[0].body.contains("line one<br>line two"));

    const QList<QJsonObject> lines = journalLines(folder);
    EXPECT_EQ(results(lines), (QStringList{"1:started", "1:published", "2:started", "2:published", "3:started",
                                           "3:published"}));
    for (const QJsonObject &line : lines) {
        EXPECT_EQ(line.value("file").toString(), folder.file(QStringLiteral("wp.csv")));
        EXPECT_EQ(line.value("service").toString(), QStringLiteral("WordPress"));
        EXPECT_EQ(line.value("key").toString().size(), 64);
        EXPECT_TRUE(QDateTime::fromString(line.value("time").toString(), Qt::ISODate).isValid());
        EXPECT_TRUE(line.value("time").toString().contains(QRegularExpression("[+-]\\d\\d:\\d\\d$")));
    }
    EXPECT_EQ(lines[1].value("post_id").toString(), QStringLiteral("101"));
    EXPECT_NE(lines[0].value("key"), lines[2].value("key"));
    EXPECT_FALSE(folder.read(QStringLiteral("autopost.jsonl")).contains("pw-secret"));
    EXPECT_EQ(fileMode(folder.file(QStringLiteral("autopost.jsonl"))), 0600u);
}

// The blog numbers its posts: each row's journal line and summary carry the id of its own
// post, and its category and publish calls name that post.
TEST_F(AutoPoster, EachRowJournalsTheIdOfItsOwnPost)
{
    writeRows(threeRows());
    const AutoPostSummary summary = run();
    ASSERT_EQ(summary.published, 3);
    const QStringList ids = {"101", "102", "103"};
    QStringList journalled, summarised, categorised, published;
    for (const QJsonObject &line : journalLines(folder))
        if (line.value("result").toString() == QLatin1String("published"))
            journalled << line.value("post_id").toString();
    for (const AutoPostRow &row : summary.rows)
        summarised << row.postId;
    for (const RecordedXmlRpcCall &call : blog.calls(QStringLiteral("mt.setPostCategories")))
        categorised << call.params.value(0);
    for (const RecordedXmlRpcCall &call : blog.calls(QStringLiteral("mt.publishPost")))
        published << call.params.value(0);
    EXPECT_EQ(journalled, ids);
    EXPECT_EQ(summarised, ids);
    EXPECT_EQ(categorised, ids);
    EXPECT_EQ(published, ids);
}

TEST_F(AutoPoster, ARerunSkipsPublishedRowsAndAgainPostsThem)
{
    writeRows(threeRows());
    run();
    const qsizetype posted = blog.calls(QStringLiteral("metaWeblog.newPost")).size();

    const AutoPostSummary second = run();
    EXPECT_EQ(second.skipped, 3);
    EXPECT_EQ(second.published, 0);
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), posted);
    EXPECT_EQ(journalLines(folder).size(), 6); // a skipped row writes no line

    // A changed row is a new row; the others stay published.
    QList<CsvRow> rows = threeRows();
    rows[1].title = QStringLiteral("Second edited");
    writeRows(rows);
    const AutoPostSummary third = run();
    EXPECT_EQ(third.published, 1);
    EXPECT_EQ(third.skipped, 2);
    EXPECT_EQ(postedTitles(blog).last(), QStringLiteral("Second edited"));

    AutoPostOptions again;
    again.again = true;
    again.rows = {1};
    const AutoPostSummary fourth = run(again);
    EXPECT_EQ(fourth.published, 1);
    EXPECT_EQ(postedTitles(blog).last(), QStringLiteral("First"));
}

TEST_F(AutoPoster, APasswordChangeIsNotANewRow)
{
    writeRows(threeRows());
    run();
    QList<CsvRow> rows = threeRows();
    rows[0].password = QStringLiteral("another");
    writeRows(rows);
    EXPECT_EQ(run().skipped, 3);
}

TEST_F(AutoPoster, TheRowListChoosesRowsInItsOrder)
{
    writeRows(threeRows());
    AutoPostOptions options;
    options.rows = {3, 1};
    QList<int> chosen;
    AutoPostListener listener;
    listener.rowsChosen = [&](const QList<AutoPostRow> &rows) {
        for (const AutoPostRow &r : rows)
            chosen << r.number;
    };
    const AutoPostSummary summary = run(options, listener);
    EXPECT_EQ(chosen, (QList<int>{3, 1}));
    EXPECT_EQ(postedTitles(blog), (QStringList{"Third", "First"}));
    EXPECT_EQ(summary.published, 2);
}

TEST(RowList, ReadsNumbersAndRangesAndRefusesTheRest)
{
    const struct {
        const char *text;
        QList<int> rows; // empty: refused
    } cases[] = {
        {"1", {1}},
        {"1,3,5-7", {1, 3, 5, 6, 7}},
        {" 2 , 4-4 ", {2, 4}},
        {"3,1-3", {3, 1, 2}},
        {"0", {}},
        {"x", {}},
        {"1,,2", {}},
        {"5-3", {}},
        {"-2", {}},
        {"1-", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.rows.isEmpty()) {
            EXPECT_THROW(parseRowList(QString::fromLatin1(c.text)), InputError);
        } else {
            EXPECT_EQ(parseRowList(QString::fromLatin1(c.text)), c.rows);
        }
    }
}

TEST_F(AutoPoster, WhenOneServiceIsDownThatRowFailsAndTheOthersArePublished)
{
    DeadAddress dead;
    QList<CsvRow> rows = threeRows();
    rows[1].url = dead.url(QStringLiteral("/xmlrpc.php"));
    writeRows(rows);
    std::vector<RowState> seen;
    AutoPostListener listener;
    listener.rowChanged = [&](int, const AutoPostRow &row) { seen.push_back(row.state); };
    const AutoPostSummary summary = run({}, listener);
    EXPECT_EQ(summary.published, 2);
    EXPECT_EQ(summary.failed, 1);
    ASSERT_EQ(summary.rows.size(), 3);
    EXPECT_EQ(summary.rows[1].state, RowState::Failed);
    EXPECT_TRUE(summary.rows[1].detail.contains(QLatin1String("WordPress"))) << summary.rows[1].detail.toStdString();
    EXPECT_EQ(postedTitles(blog), (QStringList{"First", "Third"}));
    const QList<QJsonObject> lines = journalLines(folder);
    EXPECT_EQ(results(lines), (QStringList{"1:started", "1:published", "2:started", "2:failed", "3:started",
                                           "3:published"}));
    EXPECT_EQ(lines[3].value("error").toString(), summary.rows[1].detail);
    EXPECT_FALSE(folder.read(QStringLiteral("autopost.jsonl")).contains("pw-secret"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), RowState::Running), seen.end());

    // The failed row is tried again by the next run, the published ones are not.
    const AutoPostSummary rerun = run({}, listener);
    EXPECT_EQ(rerun.skipped, 2);
    EXPECT_EQ(rerun.failed, 1);
}

TEST_F(AutoPoster, AnUnexpectedExceptionFailsItsRowWithItsTextAndTheOthersArePublished)
{
    writeRows(threeRows());
    const struct {
        const char *what;
        std::function<void()> thrower;
        const char *details;
    } cases[] = {
        {"std", [] { throw std::runtime_error("the row broke"); }, "Details: the row broke"},
        {"other", [] { throw 7; }, "Details: exception of type int"},
    };
    for (const auto &c : cases) {
        QFile::remove(folder.file(QStringLiteral("autopost.jsonl")));
        AutoPostOptions options;
        options.file = folder.file(QStringLiteral("wp.csv"));
        const auto services = [&c](const Environment &rowEnv, EditorFields &fields, std::function<void(const QString &)> notify) {
            ComposerServices s = makeComposerServices(rowEnv, fields, std::move(notify));
            if (fields.text(Field::Title) == QLatin1String("Second"))
                s.publishWordPress = [&c](PostRequest &) { c.thrower(); };
            return s;
        };
        const AutoPostSummary summary = RunAutoPost(options, env, services, {}, protection());
        EXPECT_EQ(summary.failed, 1) << c.what;
        ASSERT_EQ(summary.rows.size(), 3) << c.what;
        EXPECT_EQ(summary.rows[1].state, RowState::Failed) << c.what;
        EXPECT_TRUE(summary.rows[1].detail.startsWith(QLatin1String("An unexpected error occurred.")))
            << summary.rows[1].detail.toStdString();
        EXPECT_TRUE(summary.rows[1].detail.endsWith(QLatin1String(c.details))) << summary.rows[1].detail.toStdString();
        EXPECT_EQ(results(journalLines(folder)).value(3), QStringLiteral("2:failed")) << c.what;
    }
    // Each run started without a journal and published the first and third rows.
    EXPECT_EQ(postedTitles(blog), (QStringList{"First", "Third", "First", "Third"}));
}

TEST_F(AutoPoster, AMissingFileAndARowOutOfRangeStopBeforeAnythingIsPosted)
{
    AutoPostOptions missing;
    missing.file = folder.file(QStringLiteral("nothing-here.csv"));
    const FileError noFile = errorOf<FileError>([&] { run(missing); });
    EXPECT_TRUE(noFile.message().contains(QLatin1String("nothing-here.csv"))) << noFile.message().toStdString();
    EXPECT_TRUE(noFile.message().contains(QLatin1String("does not exist"))) << noFile.message().toStdString();

    writeRows(threeRows());
    AutoPostOptions outOfRange;
    outOfRange.rows = {1, 4};
    const InputError noRow = errorOf<InputError>([&] { run(outOfRange); });
    EXPECT_TRUE(noRow.message().contains(QLatin1String("Row 4"))) << noRow.message().toStdString();
    EXPECT_TRUE(noRow.message().contains(QLatin1String("1 to 3"))) << noRow.message().toStdString();
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_FALSE(folder.exists(QStringLiteral("autopost.jsonl")));
    EXPECT_EQ(folder.read(QStringLiteral("wp.csv")), csv(threeRows())); // the file is untouched
}

TEST_F(AutoPoster, ACutOffJournalLineIsReportedOnceAndDroppedAndNothingElseIsLost)
{
    writeRows(threeRows());
    AutoPostOptions first;
    first.rows = {1};
    run(first);
    // The program ended while it wrote row 2's start: half a line at the end.
    const QByteArray before = folder.read(QStringLiteral("autopost.jsonl"));
    const QByteArray cut = before + QByteArray("{\"file\":\"x\",\"key\":\"ab");
    folder.write(QStringLiteral("autopost.jsonl"), cut);

    QStringList warnings;
    AutoPostListener listener;
    listener.warning = [&](const QString &w) { warnings << w; };
    const AutoPostSummary summary = run({}, listener);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("cut off"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String("line 3"))) << warnings[0].toStdString();
    EXPECT_EQ(summary.warnings, warnings);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(summary.published, 2);

    // Every whole line that was there is still there; the fragment is gone.
    const QByteArray after = folder.read(QStringLiteral("autopost.jsonl"));
    EXPECT_TRUE(after.startsWith(before)) << after.toStdString();
    EXPECT_FALSE(after.contains("\"key\":\"ab\n")) << after.toStdString();
    const QList<QByteArray> added = after.mid(before.size()).split('\n');
    ASSERT_EQ(added.size(), 5); // four lines and the empty text after the last line end
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QJsonDocument::fromJson(added[i]).isObject()) << added[i].toStdString();

    // The next run reads the journal without a complaint: the cut line was told once.
    warnings.clear();
    EXPECT_EQ(run({}, listener).skipped, 3);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A dry run changes nothing, the journal included: its warning about a cut-off last line
// says that the next run that posts drops the line (each dry run finds it again), and the
// line is dropped by that run, every other line kept.
TEST_F(AutoPoster, ADryRunLeavesACutOffJournalLineForTheNextRunThatPosts)
{
    writeRows(threeRows());
    AutoPostOptions first;
    first.rows = {1};
    run(first);
    const QByteArray cut = folder.read(QStringLiteral("autopost.jsonl")) + QByteArray("{\"file\":\"x\",\"key\":\"ab");
    folder.write(QStringLiteral("autopost.jsonl"), cut);

    AutoPostOptions dry;
    dry.dryRun = true;
    for (int i = 0; i < 2; ++i) {
        const AutoPostSummary summary = run(dry);
        ASSERT_EQ(summary.warnings.size(), 1) << "dry run " << i + 1;
        EXPECT_TRUE(summary.warnings[0].contains(QLatin1String("line 3"))) << summary.warnings[0].toStdString();
        EXPECT_TRUE(summary.warnings[0].contains(QLatin1String("the next run that posts (without --dry-run)")))
            << summary.warnings[0].toStdString();
        EXPECT_FALSE(summary.warnings[0].contains(QLatin1String("when the journal is next written")))
            << summary.warnings[0].toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("autopost.jsonl")), cut) << "a dry run wrote the journal";
    }

    const AutoPostSummary posting = run();
    ASSERT_EQ(posting.warnings.size(), 1);
    EXPECT_TRUE(posting.warnings[0].contains(QLatin1String("when the journal is next written")))
        << posting.warnings[0].toStdString();
    EXPECT_EQ(posting.published, 2);
    EXPECT_FALSE(folder.read(QStringLiteral("autopost.jsonl")).contains("\"key\":\"ab\n"));
    EXPECT_TRUE(run(dry).warnings.isEmpty()) << "the line is gone";
}

TEST_F(AutoPoster, ADryRunComposesEachRowAndPostsNothing)
{
    writeRows(threeRows());
    AutoPostOptions options;
    options.dryRun = true;
    QList<PostRequest> articles;
    AutoPostListener listener;
    listener.composed = [&](const AutoPostRow &, const PostRequest &article) { articles << article; };
    const AutoPostSummary summary = run(options, listener);
    EXPECT_EQ(summary.composed, 3);
    EXPECT_EQ(summary.published, 0);
    ASSERT_EQ(articles.size(), 3);
    EXPECT_EQ(articles[0].title, QStringLiteral("First"));
    EXPECT_EQ(articles[0].category, QStringLiteral("News"));
    EXPECT_EQ(articles[0].endpointUrl, blog.url());
    EXPECT_EQ(articles[0].body, QStringLiteral("<![CDATA[line one<br>line two]]>"));
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_FALSE(folder.exists(QStringLiteral("autopost.jsonl")));
}

TEST_F(AutoPoster, RowsWithARestAddressArePublishedOverTheRestApiAndNotInADryRun)
{
    FakeWordPressRest rest(QStringLiteral("taro"), QStringLiteral("pw-secret"));
    const int news = rest.addCategory(QStringLiteral("News"));
    writeRows({{QStringLiteral("First"), rest.url()}, {QStringLiteral("Second"), rest.url(QStringLiteral("/wp-json/wp/v2"))}});
    AutoPostOptions dry;
    dry.dryRun = true;
    EXPECT_EQ(run(dry).composed, 2);
    EXPECT_TRUE(rest.server().requests().empty());

    EXPECT_EQ(run().published, 2);
    ASSERT_EQ(rest.posts().size(), 2);
    EXPECT_EQ(rest.posts()[1].value("title").toString(), QStringLiteral("Second"));
    EXPECT_EQ(rest.posts()[1].value("content").toString(), QStringLiteral("line one<br>line two"));
    EXPECT_EQ(rest.posts()[1].value("categories").toArray(), QJsonArray{news});
    QStringList postIds;
    for (const QJsonObject &line : journalLines(folder))
        if (line.value("result").toString() == QLatin1String("published"))
            postIds << line.value("post_id").toString();
    EXPECT_EQ(postIds, (QStringList{"101", "102"}));
    EXPECT_TRUE(blog.calls().isEmpty());
}

TEST_F(AutoPoster, ARowStandsForTheEditorsFieldsWithTheSettingsForWhatItLacks)
{
    const SettingsRow row{"taro", "stored", "http://x/xmlrpc.php", "blog", "Title", "News",
                          "a&vbcrlf&b&vbcrlf&", "keyword", "12"};
    const struct {
        bool amazon, rakuten;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        Settings settings = testSettings(folder.path());
        settings.autopostAmazon = c.amazon;
        settings.autopostRakuten = c.rakuten;
        const SavedRowFields fields(row, QStringLiteral("opened"), settings);
        EXPECT_EQ(fields.text(Field::Id), QStringLiteral("taro"));
        EXPECT_EQ(fields.text(Field::Pass), QStringLiteral("opened"));
        EXPECT_EQ(fields.text(Field::Url), QStringLiteral("http://x/xmlrpc.php"));
        EXPECT_EQ(fields.text(Field::Bname), QStringLiteral("blog"));
        EXPECT_EQ(fields.text(Field::Title), QStringLiteral("Title"));
        EXPECT_EQ(fields.text(Field::Combo1), QStringLiteral("News"));
        EXPECT_EQ(fields.text(Field::Catego), QStringLiteral("News"));
        EXPECT_EQ(fields.text(Field::Note), QStringLiteral("a\r\nb\r\n"));
        EXPECT_EQ(fields.text(Field::Text8), QStringLiteral("keyword"));
        EXPECT_EQ(fields.text(Field::Text9), QStringLiteral("12"));
        EXPECT_EQ(fields.text(Field::Text2), QString());
        EXPECT_EQ(fields.text(Field::Amazonid), QString());
        EXPECT_EQ(fields.text(Field::Rakutenid), QString());
        EXPECT_EQ(fields.isTicked(CheckBox::Check1), c.amazon);
        EXPECT_EQ(fields.isTicked(CheckBox::Check3), c.rakuten);
    }
}

TEST_F(AutoPoster, TheSourcesGetTheRowsKeywordCountAndBoxes)
{
    env.settings.autopostRakuten = true;
    writeRows({{QStringLiteral("日本語"), blog.url()}});
    struct Seen {
        QString yahooKeyword;
        qint16 count = 0;
        bool rakuten = false, amazon = true;
        QString youTube = QStringLiteral("not asked");
    } seen;
    const ComposerServicesFactory factory = [&](const Environment &e, EditorFields &fields,
                                                std::function<void(const QString &)> notify) {
        ComposerServices s = makeComposerServices(e, fields, std::move(notify));
        s.searchYahooBlogs = [&](const QString &keyword, qint16 count) {
            seen.yahooKeyword = keyword;
            seen.count = count;
            return false;
        };
        s.fetchRakutenItems = [&](const QString &, qint16) {
            seen.rakuten = fields.isTicked(CheckBox::Check3);
            return false;
        };
        s.fetchAmazonItems = [&](const QString &) {
            seen.amazon = fields.isTicked(CheckBox::Check1);
            return false;
        };
        s.findYouTubeEmbed = [&](const QString &k) { return seen.youTube = k; };
        return s;
    };
    AutoPostOptions options;
    options.file = folder.file(QStringLiteral("wp.csv"));
    const AutoPostSummary summary = RunAutoPost(options, env, factory, {}, protection());
    EXPECT_EQ(summary.published, 1);
    EXPECT_EQ(seen.yahooKeyword, QStringLiteral("kw"));
    EXPECT_EQ(seen.count, 3);
    EXPECT_TRUE(seen.rakuten);
    EXPECT_FALSE(seen.amazon);
    EXPECT_EQ(seen.youTube, QStringLiteral("not asked")); // no YouTube keyword, no lookup
    EXPECT_EQ(postedTitles(blog), QStringList{"日本語"});
}

TEST_F(AutoPoster, ASavedPasswordIsOpenedAndOneThatDoesNotOpenIsNeverSent)
{
    const QString sealed = protection().protect(QStringLiteral("pw-secret")); // the blog's password
    QList<CsvRow> rows = threeRows();
    rows[0].password = sealed;
    // Sealed with a key this user does not have.
    rows[1].password = PasswordProtection(keys.file(QStringLiteral("other.key"))).protect(QStringLiteral("x"));
    writeRows(rows);
    const AutoPostSummary summary = run();
    EXPECT_EQ(summary.published, 2);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_TRUE(summary.rows[1].detail.contains(QLatin1String("password"))) << summary.rows[1].detail.toStdString();
    const QList<RecordedXmlRpcCall> posts = blog.calls(QStringLiteral("metaWeblog.newPost"));
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].params.value(2), QStringLiteral("pw-secret"));
    for (const RecordedXmlRpcCall &call : blog.calls())
        EXPECT_FALSE(call.body.contains(PasswordProtection::prefix().toUtf8()));
    EXPECT_FALSE(folder.read(QStringLiteral("autopost.jsonl")).contains(PasswordProtection::prefix().toUtf8()));
}

TEST_F(AutoPoster, ReadsAFileWrittenOnWindowsInCp932)
{
    env.settings.codePage = QStringLiteral("UTF-8");
    const QString line = QStringLiteral("taro,pw-secret,%1,blog,日本語の題,News,本文,kw,3\r\n").arg(blog.url());
    folder.write(QStringLiteral("wp.csv"), CodePage::cp932().encode(line));
    EXPECT_EQ(run().published, 1);
    EXPECT_EQ(postedTitles(blog), QStringList{"日本語の題"});
}

TEST_F(AutoPoster, AStopDuringARowJournalsItAsStoppedAndLeavesTheRestWaiting)
{
    writeRows(threeRows());
    const ComposerServicesFactory factory = [](const Environment &e, EditorFields &fields,
                                               std::function<void(const QString &)> notify) {
        ComposerServices s = makeComposerServices(e, fields, std::move(notify));
        const auto real = s.publishWordPress;
        s.publishWordPress = [real, &fields](PostRequest &r) {
            if (fields.text(Field::Title) == QLatin1String("Second"))
                sleepInEventLoop(60000); // a long wait inside the publish
            real(r);
        };
        return s;
    };
    AutoPostListener listener;
    // A row is told again at each of its steps: one stop request, at the first.
    bool asked = false;
    listener.rowChanged = [&asked](int index, const AutoPostRow &row) {
        if (index == 1 && row.state == RowState::Running && !std::exchange(asked, true))
            QTimer::singleShot(200, [] { RunControl::requestStop(); });
    };
    AutoPostOptions options;
    options.file = folder.file(QStringLiteral("wp.csv"));
    QElapsedTimer clock;
    clock.start();
    const AutoPostSummary summary = RunAutoPost(options, env, factory, listener, protection());
    EXPECT_LT(clock.elapsed(), 30000); // the 60 s wait was cut short
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.published, 1);
    EXPECT_EQ(summary.rows[1].state, RowState::Stopped);
    EXPECT_EQ(summary.rows[2].state, RowState::Waiting);
    EXPECT_EQ(results(journalLines(folder)), (QStringList{"1:started", "1:published", "2:started", "2:stopped"}));
    EXPECT_EQ(postedTitles(blog), QStringList{"First"});
}

TEST_F(AutoPoster, AStopDuringTheIntervalEndsTheRunBeforeTheNextRow)
{
    writeRows(threeRows());
    AutoPostOptions options;
    options.intervalSeconds = 60;
    AutoPostListener listener;
    bool asked = false;
    listener.rowChanged = [&asked](int, const AutoPostRow &row) {
        if (row.state == RowState::Published && !std::exchange(asked, true))
            QTimer::singleShot(200, [] { RunControl::requestStop(); });
    };
    QElapsedTimer clock;
    clock.start();
    const AutoPostSummary summary = run(options, listener);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.published, 1);
    EXPECT_EQ(summary.rows[1].state, RowState::Waiting);
    EXPECT_EQ(results(journalLines(folder)), (QStringList{"1:started", "1:published"}));
}

TEST_F(AutoPoster, TheIntervalIsWaitedBetweenTwoRows)
{
    writeRows(threeRows());
    env.settings.autopostIntervalSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    AutoPostOptions options;
    options.rows = {1, 2};
    EXPECT_EQ(run(options).published, 2);
    EXPECT_GE(clock.elapsed(), 1000);
}

TEST_F(AutoPoster, ASecondRunAtTheSameTimeIsRefused)
{
    writeRows(threeRows());
    AutoPostListener listener;
    bool refused = false;
    listener.rowsChosen = [&](const QList<AutoPostRow> &) {
        try {
            run();
        } catch (const FileError &e) {
            refused = e.message().contains(QLatin1String("Another auto-posting run"));
        }
    };
    EXPECT_EQ(run({}, listener).published, 3);
    EXPECT_TRUE(refused);
}

// A stop while a step of the XML-RPC publish awaits its answer (the fake answers that
// method 20 s late), and what the journal, the summary and the next two runs make of it.
TEST_F(AutoPoster, AStopDuringAPublishIsJournalledByWhatTheBlogMayHaveAndTheNextRunsActOnIt)
{
    const struct {
        const char *name;
        const char *lateMethod;
        const char *stopAtStep;
        const char *result;        // the journal's end line of the stopped run
        const char *postId;        // its post_id
        const char *draftId;       // its draft_id
        RowState state;            // the row's state in the summary
        const char *detailHolds;   // what the row's message says
        RowState rerunState;       // the state of the row in the next run (no --again)
        int newPostsByRerun;       // metaWeblog.newPost calls the rerun makes
        const char *rerunPostsOn;  // the post id the rerun's mt.publishPost names ("" none)
    } cases[] = {
        {"mt.publishPost in flight", "mt.publishPost", "publishing the post", "uncertain", "101", "",
         RowState::Uncertain, "--again --rows 1", RowState::Uncertain, 0, ""},
        {"mt.getCategoryList awaited after the draft", "mt.getCategoryList", "reading the category list", "stopped",
         "", "101", RowState::Stopped, "A draft (post id 101) was left on WordPress.", RowState::Published, 0, "101"},
        {"metaWeblog.newPost in flight", "metaWeblog.newPost", "creating the draft", "stopped", "", "",
         RowState::Stopped, "A draft may have been left on WordPress", RowState::Published, 1, "101"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder work;
        Environment caseEnv{testSettings(work.path())};
        FakeXmlRpcServer wp;
        wp.answerAsWordPress();
        work.write(QStringLiteral("wp.csv"), csv({{QStringLiteral("First"), wp.url()}}));
        // The late method answers 20 s late in the first run only.
        QByteArray lateBody;
        if (QLatin1String(c.lateMethod) == QLatin1String("metaWeblog.newPost"))
            lateBody = FakeXmlRpcServer::valueResponse(QStringLiteral("<string>101</string>"));
        else if (QLatin1String(c.lateMethod) == QLatin1String("mt.getCategoryList"))
            lateBody = FakeXmlRpcServer::categoryList({{QStringLiteral("4"), QStringLiteral("News")}});
        else
            lateBody = FakeXmlRpcServer::valueResponse(QStringLiteral("<boolean>1</boolean>"));
        wp.setReply(QLatin1String(c.lateMethod), {200, lateBody, 20000});

        AutoPostListener listener;
        std::optional<test::StopLater> later; // the publish waits on its sockets: no timer of the loop runs
        listener.rowChanged = [&](int, const AutoPostRow &row) {
            if (row.detail.contains(QLatin1String(c.stopAtStep)) && !later)
                later.emplace(300);
        };
        AutoPostOptions options;
        options.file = work.file(QStringLiteral("wp.csv"));
        QElapsedTimer clock;
        clock.start();
        const AutoPostSummary stopped = RunAutoPost(options, caseEnv, makeComposerServices, listener, protection());
        RunControl::clearStop();
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_TRUE(stopped.stopped);
        ASSERT_EQ(stopped.rows.size(), 1);
        EXPECT_EQ(stopped.rows[0].state, c.state);
        EXPECT_TRUE(stopped.rows[0].detail.contains(QLatin1String(c.detailHolds))) << stopped.rows[0].detail.toStdString();
        EXPECT_EQ(stopped.uncertain, c.state == RowState::Uncertain ? 1 : 0);
        const QList<QJsonObject> lines = journalLines(work);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1].value("result").toString(), QLatin1String(c.result));
        EXPECT_EQ(lines[1].value("post_id").toString(), QLatin1String(c.postId));
        EXPECT_EQ(lines[1].value("draft_id").toString(), QLatin1String(c.draftId));
        EXPECT_FALSE(work.read(QStringLiteral("autopost.jsonl")).contains("pw-secret"));

        // The next run, the blog answering at once.
        wp.answerAsWordPress();
        const qsizetype newPostsBefore = wp.calls(QStringLiteral("metaWeblog.newPost")).size();
        const qsizetype publishesBefore = wp.calls(QStringLiteral("mt.publishPost")).size();
        const AutoPostSummary rerun = RunAutoPost(options, caseEnv, makeComposerServices, {}, protection());
        ASSERT_EQ(rerun.rows.size(), 1);
        EXPECT_EQ(rerun.rows[0].state, c.rerunState) << rerun.rows[0].detail.toStdString();
        EXPECT_EQ(wp.calls(QStringLiteral("metaWeblog.newPost")).size() - newPostsBefore, c.newPostsByRerun);
        const QList<RecordedXmlRpcCall> publishes = wp.calls(QStringLiteral("mt.publishPost"));
        if (QByteArray(c.rerunPostsOn).isEmpty()) {
            EXPECT_EQ(publishes.size(), publishesBefore);
            EXPECT_EQ(rerun.uncertain, 1);
            EXPECT_TRUE(rerun.rows[0].detail.contains(QLatin1String("Row 1"))) << rerun.rows[0].detail.toStdString();
            EXPECT_TRUE(rerun.rows[0].detail.contains(QLatin1String("post id 101"))) << rerun.rows[0].detail.toStdString();
            // --again posts it anyway.
            AutoPostOptions again = options;
            again.again = true;
            EXPECT_EQ(RunAutoPost(again, caseEnv, makeComposerServices, {}, protection()).published, 1);
            EXPECT_EQ(wp.calls(QStringLiteral("metaWeblog.newPost")).size(), newPostsBefore + 1);
        } else {
            ASSERT_EQ(publishes.size(), publishesBefore + 1);
            EXPECT_TRUE(publishes.last().body.contains(QByteArray("<string>") + c.rerunPostsOn + "</string>"));
            EXPECT_TRUE(wp.calls(QStringLiteral("mt.setPostCategories")).last().body.contains(
                QByteArray("<string>") + c.rerunPostsOn + "</string>"));
            EXPECT_EQ(journalLines(work).last().value("post_id").toString(), QLatin1String(c.rerunPostsOn));
            // Published now: the run after posts nothing.
            EXPECT_EQ(RunAutoPost(options, caseEnv, makeComposerServices, {}, protection()).skipped, 1);
        }
    }
}

// A line of more or fewer than nine items is refused by its row number and count; none of
// its fields is used (they would stand shifted: the password in the address), and the
// rows around it are posted as they stand.
TEST_F(AutoPoster, ARowOfAnotherItemCountIsRefusedAndNoneOfItsFieldsIsUsed)
{
    blog.setLogin(QStringLiteral("taro"), QStringLiteral("pw-good"));
    const QString good = QStringLiteral("taro,pw-good,%1,blog,%2,News,body,kw,3\r\n");
    const QByteArray file = (good.arg(blog.url(), QStringLiteral("First"))
                             // A comma too many in the title: ten items.
                             + QStringLiteral("taro,pw-ten,%1,blog,Hello, world,News,body,kw,3\r\n").arg(blog.url())
                             // The keyword left out: eight items.
                             + QStringLiteral("taro,pw-eight,%1,blog,Eight,News,body,3\r\n").arg(blog.url())
                             + good.arg(blog.url(), QStringLiteral("Last")))
                                .toUtf8();
    folder.write(QStringLiteral("wp.csv"), file);
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "run");
        AutoPostOptions options;
        options.dryRun = dryRun;
        QList<PostRequest> articles;
        AutoPostListener listener;
        listener.composed = [&](const AutoPostRow &, const PostRequest &article) { articles << article; };
        const AutoPostSummary summary = run(options, listener);
        ASSERT_EQ(summary.rows.size(), 4);
        EXPECT_EQ(summary.failed, 2);
        EXPECT_EQ(dryRun ? summary.composed : summary.published, 2);
        const struct {
            int index;
            const char *count;
        } refused[] = {{1, "10 items"}, {2, "8 items"}};
        for (const auto &r : refused) {
            const AutoPostRow &row = summary.rows[r.index];
            EXPECT_EQ(row.state, RowState::Failed);
            EXPECT_TRUE(row.detail.contains(QStringLiteral("Row %1 ").arg(r.index + 1))) << row.detail.toStdString();
            EXPECT_TRUE(row.detail.contains(QLatin1String(r.count))) << row.detail.toStdString();
            EXPECT_TRUE(row.url.isEmpty());
            EXPECT_TRUE(row.title.isEmpty());
        }
        for (const PostRequest &article : articles) {
            EXPECT_EQ(article.password, QStringLiteral("pw-good"));
            EXPECT_EQ(article.endpointUrl, blog.url());
        }
        if (dryRun) {
            EXPECT_EQ(articles.size(), 2);
        }
    }
    EXPECT_EQ(postedTitles(blog), (QStringList{"First", "Last"}));
    for (const RecordedXmlRpcCall &call : blog.calls())
        EXPECT_FALSE(call.body.contains("pw-ten") || call.body.contains("pw-eight"));
    const QByteArray journal = folder.read(QStringLiteral("autopost.jsonl"));
    EXPECT_FALSE(journal.contains("pw-ten") || journal.contains("pw-eight") || journal.contains("Hello"));
}

// The notice of a publish that set no category goes into the journal line beside
// "published".
TEST_F(AutoPoster, ANoCategoryNoticeIsJournalledWithThePublishedRow)
{
    QList<CsvRow> rows = threeRows();
    rows[0].category = QStringLiteral("Nonexistent");
    writeRows(rows);
    AutoPostOptions options;
    options.rows = {1};
    const AutoPostSummary summary = run(options);
    ASSERT_EQ(summary.published, 1);
    EXPECT_TRUE(summary.rows[0].detail.contains(QLatin1String("Nonexistent"))) << summary.rows[0].detail.toStdString();
    const QJsonObject end = journalLines(folder).last();
    EXPECT_EQ(end.value("result").toString(), QStringLiteral("published"));
    EXPECT_EQ(end.value("note").toString(), summary.rows[0].detail);
}

// A publish that fails after its draft was made, or whose mt.publishPost got no answer
// within the time-out: the journal keeps the draft to go on with, or holds the row as
// uncertain; a draft the blog refuses when it is gone on with is not tried again.
TEST_F(AutoPoster, AFailureAfterTheDraftOrAfterThePublishWasSentIsJournalledByWhatTheBlogHas)
{
    const struct {
        const char *name;
        const char *method;         // the method that fails in the first run
        FakeXmlRpcServer::Reply reply;
        const char *resumeFrom;     // a draft id the journal already holds ("" none)
        RowState state;
        const char *draftId;        // the draft_id the first run journals
        int newPostsByRerun;
    } cases[] = {
        {"mt.publishPost answers after the time-out", "mt.publishPost",
         {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<boolean>1</boolean>")), 4000}, "", RowState::Uncertain, "", 0},
        {"mt.getCategoryList answers HTTP 500", "mt.getCategoryList", {500, "broken"}, "", RowState::Failed, "101", 0},
        {"the draft gone on with is refused", "mt.setPostCategories",
         {200, FakeXmlRpcServer::faultResponse(404, QStringLiteral("Invalid post ID."))}, "55", RowState::Failed, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder work;
        Settings settings = testSettings(work.path());
        settings.networkTimeoutSeconds = 1;
        const Environment caseEnv(settings);
        FakeXmlRpcServer wp;
        wp.answerAsWordPress();
        wp.setReply(QLatin1String(c.method), c.reply);
        work.write(QStringLiteral("wp.csv"), csv({{QStringLiteral("First"), wp.url()}}));
        AutoPostOptions options;
        options.file = work.file(QStringLiteral("wp.csv"));
        if (*c.resumeFrom) {
            // An earlier run left draft resumeFrom.
            AutoPostJournal journal(work.file(QStringLiteral("autopost.jsonl")));
            const QString key = AutoPostJournal::rowKey(
                {"taro", "pw-secret", wp.url(), "blog", "First", "News", "line one&vbcrlf&line two", "kw", "3"});
            journal.append({options.file, 1, key, QStringLiteral("WordPress"), QStringLiteral("stopped"), {},
                            QLatin1String(c.resumeFrom), {}, QStringLiteral("stopped on request")});
            journal.waitUntilOnDisk();
        }
        const AutoPostSummary first = RunAutoPost(options, caseEnv, makeComposerServices, {}, protection());
        ASSERT_EQ(first.rows.size(), 1);
        EXPECT_EQ(first.rows[0].state, c.state) << first.rows[0].detail.toStdString();
        EXPECT_EQ(wp.calls(QStringLiteral("metaWeblog.newPost")).size(), *c.resumeFrom ? 0 : 1);
        const QJsonObject end = journalLines(work).last();
        EXPECT_EQ(end.value("draft_id").toString(), QLatin1String(c.draftId));
        if (c.state == RowState::Uncertain) {
            EXPECT_EQ(end.value("result").toString(), QStringLiteral("uncertain"));
            EXPECT_TRUE(first.rows[0].detail.contains(QLatin1String("no answer came back"))) << first.rows[0].detail.toStdString();
        }

        wp.answerAsWordPress();
        const qsizetype newPosts = wp.calls(QStringLiteral("metaWeblog.newPost")).size();
        const AutoPostSummary rerun = RunAutoPost(options, caseEnv, makeComposerServices, {}, protection());
        ASSERT_EQ(rerun.rows.size(), 1);
        EXPECT_EQ(rerun.rows[0].state, c.state == RowState::Uncertain ? RowState::Uncertain : RowState::Published)
            << rerun.rows[0].detail.toStdString();
        EXPECT_EQ(wp.calls(QStringLiteral("metaWeblog.newPost")).size() - newPosts, c.newPostsByRerun);
        if (*c.draftId) {
            EXPECT_TRUE(wp.calls(QStringLiteral("mt.publishPost")).last().body.contains(
                QByteArray("<string>") + c.draftId + "</string>"));
        }
    }
}

// A browser publish that fails once its save has begun or loaded: an article that may be
// saved is uncertain, one that was saved (the log-out failed) is published with the
// failure as its note; neither is posted by the next run.
TEST_F(AutoPoster, ABrowserFailureDuringOrAfterTheSaveIsNeverPostedAgain)
{
    const struct {
        const char *name;
        PageStep failsAt;
        RowState state;
        const char *result;
    } cases[] = {
        {"save", PageStep::Save, RowState::Uncertain, "uncertain"},
        {"log-out", PageStep::LogOut, RowState::Published, "published"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder work;
        const Environment caseEnv{testSettings(work.path())};
        work.write(QStringLiteral("wp.csv"), csv({{QStringLiteral("Browser row"), QStringLiteral("http://127.0.0.1:9/jugem/login")}}));
        int publishes = 0;
        const ComposerServicesFactory factory = [&](const Environment &e, EditorFields &fields,
                                                    std::function<void(const QString &)> notify) {
            ComposerServices s = makeComposerServices(e, fields, std::move(notify));
            // The publisher's own steps, failing at the chosen one.
            s.publishJugem = [&e, &c, &publishes](PostRequest &) {
                ++publishes;
                PageSteps steps(e, "JUGEM");
                steps.explainFailures([&] {
                    for (int step = int(PageStep::StartBrowser); step <= int(c.failsAt); ++step) {
                        steps.begin(PageStep(step));
                        if (PageStep(step) == PageStep::Save && c.failsAt != PageStep::Save)
                            steps.saved();
                    }
                    throw BrowserError(QStringLiteral("The page did not load."));
                });
            };
            return s;
        };
        AutoPostOptions options;
        options.file = work.file(QStringLiteral("wp.csv"));
        const AutoPostSummary first = RunAutoPost(options, caseEnv, factory, {}, protection());
        ASSERT_EQ(first.rows.size(), 1);
        EXPECT_EQ(first.rows[0].state, c.state) << first.rows[0].detail.toStdString();
        EXPECT_TRUE(first.rows[0].detail.contains(QLatin1String("The page did not load."))) << first.rows[0].detail.toStdString();
        EXPECT_EQ(journalLines(work).last().value("result").toString(), QLatin1String(c.result));
        EXPECT_EQ(first.failed, 0);

        const AutoPostSummary rerun = RunAutoPost(options, caseEnv, factory, {}, protection());
        EXPECT_EQ(publishes, 1);
        EXPECT_EQ(rerun.failed, 0);
    }
}

// The threads of this process, from /proc.
int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// The journal is flushed by one thread of its own, however many lines come meanwhile, and
// every line is on disk (and read back) once waitUntilOnDisk returns.
TEST(AutoPostJournalFlush, OneThreadFlushesEveryLine)
{
    test::TempFolder work;
    const QString path = work.file(QStringLiteral("autopost.jsonl"));
    const int before = threadCount();
    int most = before;
    {
        AutoPostJournal journal(path);
        const auto entry = [&path](int row, const QString &result) {
            JournalEntry e;
            e.file = path;
            e.row = row;
            e.key = QStringLiteral("key%1").arg(row);
            e.service = QStringLiteral("WordPress");
            e.result = result;
            return e;
        };
        for (int row = 1; row <= 200; ++row) {
            journal.append(entry(row, QStringLiteral("published")));
            most = std::max(most, threadCount());
        }
        journal.waitUntilOnDisk();
        EXPECT_LE(most, before + 1);
        journal.append(entry(201, QStringLiteral("failed")));
        journal.waitUntilOnDisk();
    }
    EXPECT_EQ(threadCount(), before); // the thread ends with the journal
    const AutoPostJournal reread(path);
    EXPECT_TRUE(reread.isPublished(QStringLiteral("key1")));
    EXPECT_TRUE(reread.isPublished(QStringLiteral("key200")));
    ASSERT_TRUE(reread.lastEnd(QStringLiteral("key201")).has_value());
    EXPECT_EQ(reread.lastEnd(QStringLiteral("key201"))->result, QStringLiteral("failed"));
    EXPECT_TRUE(reread.warnings().isEmpty());
}

// The process's time zone set to a rule for a while (as TZ would be when the program starts).
class ZoneRule {
public:
    explicit ZoneRule(const char *rule) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", rule);
        ::tzset();
    }
    ~ZoneRule()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

QDateTime utc(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

// A journal's times are local with their offset, right on both sides of a change to and
// from summer time within one run, in zones east and west of UTC and a half-hour one; the
// same as Qt's own local conversion gives.
TEST(AutoPostJournalTime, LocalTimeWithItsOffsetAcrossSummerTimeChanges)
{
    const struct {
        const char *rule;
        const char *utcTime;
        const char *written;
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-29T00:59:59Z", "2026-03-29T01:59:59+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-29T01:00:00Z", "2026-03-29T03:00:00+02:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-10-25T00:59:59Z", "2026-10-25T02:59:59+02:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-10-25T01:00:00Z", "2026-10-25T02:00:00+01:00"},
        {"NST3:30NDT,M3.2.0,M11.1.0", "2026-01-15T12:00:00Z", "2026-01-15T08:30:00-03:30"},
        {"NST3:30NDT,M3.2.0,M11.1.0", "2026-07-15T12:00:00Z", "2026-07-15T09:30:00-02:30"},
        {"JST-9", "2026-01-02T18:04:05Z", "2026-01-03T03:04:05+09:00"},
        {"UTC0", "2026-01-02T18:04:05Z", "2026-01-02T18:04:05+00:00"},
    };
    for (const auto &c : cases) {
        const ZoneRule zone(c.rule);
        EXPECT_EQ(AutoPostJournal::timestamp(utc(c.utcTime)), QLatin1String(c.written)) << c.rule << " " << c.utcTime;
    }

    // A run that goes on across the change: one second after another, no new look at the
    // zone between them, each as Qt converts it.
    const ZoneRule zone("CET-1CEST,M3.5.0,M10.5.0/3");
    test::TempFolder work;
    AutoPostJournal journal(work.file(QStringLiteral("autopost.jsonl")));
    JournalEntry entry;
    entry.row = 1;
    entry.key = QStringLiteral("k");
    entry.result = QStringLiteral("started");
    journal.append(entry); // opens the journal: the zone looked at once
    for (const char *start : {"2026-03-29T00:59:58Z", "2026-10-25T00:59:58Z"}) {
        for (int s = 0; s < 4; ++s) {
            const QDateTime moment = utc(start).addSecs(s);
            const QDateTime local = moment.toLocalTime();
            const int offset = local.offsetFromUtc();
            const QString expected = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                + QStringLiteral("%1%2:00").arg(offset < 0 ? '-' : '+').arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'));
            EXPECT_EQ(AutoPostJournal::timestamp(moment), expected);
        }
    }
    // The line's own time is now's, in the zone's offset.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    journal.waitUntilOnDisk();
    const QString written = AutoPostJournal::timestamp();
    const QDateTime read = QDateTime::fromString(written, Qt::ISODate);
    ASSERT_TRUE(read.isValid()) << written.toStdString();
    EXPECT_GE(read, before);
    EXPECT_LE(read, QDateTime::currentDateTimeUtc().addSecs(1));
    EXPECT_EQ(read.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
}

} // namespace
