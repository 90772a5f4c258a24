// The launcher's auto-post window before a run: the rows of wp.csv with their last
// results from the journal and their ticks, 「行を削除」 after a confirmation, and the
// choice of 公開 / 下書き / 予約 that the run then follows.
#include "shell/AutoPostWindow.h"
#include "shell/Form1.h"

#include "compose/AutoPostJournal.h"
#include "compose/SettingsRowReader.h"
#include "fakes/FakeXmlRpcServer.h"
#include "shell/ShellTestSupport.h"

#include <QDateTimeEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class AutoPostChoices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void SetUp() override { blog.answerAsWordPress(); }
    void TearDown() override
    {
        delete launcher.data();
        deleteAllWindows();
    }

    QString rowText(const QString &title, const QString &url = QString()) const
    {
        return QStringLiteral("taro,pw,%1,blog,%2,News,body of %2,kw,3\r\n").arg(url.isEmpty() ? blog.url() : url, title);
    }
    SettingsRow rowFields(const QString &title) const
    {
        return ReadSettingsRows(rowText(title)).rows.value(0);
    }
    // A journal line about the row.
    QByteArray journalLine(const QString &title, const QString &result, const QString &error = QString()) const
    {
        QJsonObject line{{"time", "2026-12-24T08:30:00+00:00"}, {"row", 1}, {"key", AutoPostJournal::rowKey(rowFields(title))},
                         {"service", "WordPress"}, {"result", result}};
        if (!error.isEmpty())
            line.insert("error", error);
        return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    }
    AutoPostWindow *openWindow()
    {
        if (!launcher) {
            launcher = new Form1(probe.options());
            launcher->show();
        }
        launcher->findChild<QPushButton *>("Command3")->click();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<AutoPostWindow *>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
    static QString cell(AutoPostWindow *w, int row, int column)
    {
        const QTableWidgetItem *item = w->findChild<QTableWidget *>("rows")->item(row, column);
        return item ? item->text() : QString();
    }
    static void tick(AutoPostWindow *w, const QList<int> &rows)
    {
        QTableWidget *table = w->findChild<QTableWidget *>("rows");
        for (int i = 0; i < table->rowCount(); ++i)
            table->item(i, 0)->setCheckState(rows.contains(i + 1) ? Qt::Checked : Qt::Unchecked);
    }

    WindowProbe probe;
    FakeXmlRpcServer blog{QStringLiteral("taro"), QStringLiteral("pw")};
    QPointer<Form1> launcher;
};

} // namespace

TEST_F(AutoPostChoices, ListsEachRowWithItsLastResultAndTicksTheUnpostedOnes)
{
    probe.folder.write("wp.csv", (rowText("Posted") + rowText("Twice") + rowText("Twice") + rowText("Broken")
                                  + rowText("Jugem", "http://127.0.0.1:9/jugem/"))
                                     .toUtf8());
    probe.folder.write("autopost.jsonl", journalLine("Posted", "started") + journalLine("Posted", "published")
                                             + journalLine("Broken", "started") + journalLine("Broken", "failed", "the blog said no"));
    AutoPostWindow *w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(blog.calls().isEmpty()); // nothing runs before 自動投稿実行
    const QDateTime posted = QDateTime::fromString("2026-12-24T08:30:00+00:00", Qt::ISODate).toLocalTime();
    const struct {
        QString title, service, state;
    } expected[] = {
        {"Posted", "WordPress", "Published " + posted.toString("yyyy-MM-dd HH:mm")},
        {"Twice", "WordPress", "Not posted"},
        {"Twice", "WordPress", "Not posted (same as row 2)"},
        {"Broken", "WordPress", "Failed: the blog said no"},
        {"Jugem", "JUGEM", "Not posted"},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(cell(w, i, 0), QString::number(i + 1));
        EXPECT_EQ(cell(w, i, 1), expected[i].service);
        EXPECT_EQ(cell(w, i, 2), expected[i].title);
        EXPECT_EQ(cell(w, i, 3), expected[i].state);
        EXPECT_EQ(cell(w, i, 4), QStringLiteral("News"));
    }
    EXPECT_EQ(w->tickedRows(), (QList<int>{2, 3, 4, 5}));

    // Only the ticked rows run.
    tick(w, {4});
    w->findChild<QPushButton *>("start")->click();
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 1);
    ASSERT_FALSE(blog.calls().isEmpty());
    EXPECT_TRUE(blog.calls().first().body.contains("Broken"));
}

TEST_F(AutoPostChoices, RemovingRowsRewritesWpCsvAfterAConfirmationAndKeepsTheOldFile)
{
    const QByteArray before = (rowText("One") + rowText("Two") + rowText("Three") + rowText("Four")).toUtf8();
    probe.folder.write("wp.csv", before);
    AutoPostWindow *w = openWindow();
    ASSERT_TRUE(w);
    tick(w, {2, 3});

    probe.confirmAnswer = false; // declined: nothing changes
    w->findChild<QPushButton *>("delete")->click();
    ASSERT_EQ(probe.questions.size(), 1);
    EXPECT_TRUE(probe.questions[0].contains("2, 3")) << probe.questions[0].toStdString();
    EXPECT_EQ(probe.folder.read("wp.csv"), before);
    EXPECT_FALSE(probe.folder.exists("wp.csv.bak"));

    probe.confirmAnswer = true;
    w->findChild<QPushButton *>("delete")->click();
    EXPECT_EQ(probe.folder.read("wp.csv"), (rowText("One") + rowText("Four")).toUtf8());
    EXPECT_EQ(probe.folder.read("wp.csv.bak"), before);
    EXPECT_EQ(fileMode(probe.folder.file("wp.csv")), mode_t(0600));
    EXPECT_EQ(fileMode(probe.folder.file("wp.csv.bak")), mode_t(0600));
    // The list shows what is left.
    ASSERT_EQ(w->findChild<QTableWidget *>("rows")->rowCount(), 2);
    EXPECT_EQ(cell(w, 1, 2), QStringLiteral("Four"));
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
}

TEST_F(AutoPostChoices, ScheduledRowsFollowTheFirstDateAtTheInterval)
{
    probe.folder.write("wp.csv", (rowText("A") + rowText("B") + rowText("C")).toUtf8());
    AutoPostWindow *w = openWindow();
    ASSERT_TRUE(w);
    const QDateTime first(QDate::currentDate().addDays(2), QTime(7, 0));
    w->findChild<QRadioButton *>("schedule")->setChecked(true);
    w->findChild<QDateTimeEdit *>("first")->setDateTime(first);
    w->findChild<QLineEdit *>("every")->setText("12h");
    w->findChild<QPushButton *>("start")->click();

    const QList<RecordedXmlRpcCall> drafts = blog.calls(QStringLiteral("metaWeblog.newPost"));
    ASSERT_EQ(drafts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString when = first.addSecs(12 * 3600 * i).toUTC().toString("yyyyMMddTHH:mm:ss") + "Z";
        EXPECT_TRUE(drafts[i].body.contains(("<dateTime.iso8601>" + when + "</dateTime.iso8601>").toUtf8())) << drafts[i].body.toStdString();
    }
    EXPECT_EQ(blog.calls(QStringLiteral("mt.publishPost")).size(), 3); // into the future state
}

TEST_F(AutoPostChoices, DraftsAndRefusedChoices)
{
    probe.folder.write("wp.csv", (rowText("A") + rowText("Jugem", "http://127.0.0.1:9/jugem/")).toUtf8());
    AutoPostWindow *w = openWindow();
    ASSERT_TRUE(w);
    // A JUGEM row cannot be a draft: nothing is posted.
    w->findChild<QRadioButton *>("draft")->setChecked(true);
    w->findChild<QPushButton *>("start")->click();
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_TRUE(probe.messages[0].text.contains("row 2 (JUGEM)")) << probe.messages[0].text.toStdString();
    EXPECT_TRUE(blog.calls().isEmpty());

    // The choices stay open to be changed.
    EXPECT_TRUE(w->findChild<QWidget *>("choices")->isVisible());
    EXPECT_TRUE(w->findChild<QPushButton *>("start")->isEnabled());

    // A bad interval is named before anything runs.
    probe.messages.clear();
    w->findChild<QRadioButton *>("schedule")->setChecked(true);
    w->findChild<QLineEdit *>("every")->setText("soon");
    w->findChild<QPushButton *>("start")->click();
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_TRUE(probe.messages[0].text.contains("\"soon\"")) << probe.messages[0].text.toStdString();
    EXPECT_TRUE(blog.calls().isEmpty());

    // The WordPress row alone, as a draft.
    probe.messages.clear();
    w->findChild<QRadioButton *>("draft")->setChecked(true);
    tick(w, {1});
    w->findChild<QPushButton *>("start")->click();
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 1);
    EXPECT_TRUE(blog.calls(QStringLiteral("mt.publishPost")).isEmpty());
}
