// The launcher: its captions and layout, the button that does nothing, the way to the
// editor, the modal About box, and auto-posting with its window, its stop and summary.
#include "shell/Form1.h"

#include "fakes/FakeXmlRpcServer.h"
#include "platform/RunControl.h"
#include "shell/AutoPostWindow.h"
#include "shell/ShellTestSupport.h"
#include "shell/frmAbout.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QMenuBar>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class Form1Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void SetUp() override
    {
        launcher = new Form1(probe.options());
        launcher->show();
    }
    void TearDown() override { deleteAllWindows(); }

    QPushButton *button(const char *name) const { return launcher->findChild<QPushButton *>(name); }
    static QList<Form2 *> editors()
    {
        QList<Form2 *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<Form2 *>(w))
                found << editor;
        return found;
    }

    WindowProbe probe;
    QPointer<Form1> launcher;
};

TEST_F(Form1Test, ShowsItsCaptionsAndMenu)
{
    EXPECT_EQ(launcher->windowTitle(), QStringLiteral("Vellumar"));
    const struct {
        const char *name;
        QString caption;
        QRect geometry;
    } buttons[] = {
        {"Command1", "設定画面へ", {48, 48, 161, 49}},
        {"Command2", "Command1", {264, 48, 161, 49}},
        {"Command3", "自動投稿実行", {48, 152, 161, 49}},
        {"Command4", "自動投稿停止", {264, 152, 161, 49}},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(button(b.name)->text(), b.caption) << b.name;
        EXPECT_EQ(button(b.name)->geometry(), b.geometry) << b.name;
    }
    // The launcher's own help menu, after the tools menu of the preferences window.
    const QList<QAction *> menus = launcher->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->menu()->objectName(), QStringLiteral("menutools"));
    EXPECT_EQ(menus[0]->menu()->actions(), (QList<QAction *>{launcher->findChild<QAction *>("menuPreferences")}));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("ヘルプ（&H）"));
    ASSERT_EQ(menus[1]->menu()->actions().size(), 1);
    EXPECT_EQ(menus[1]->menu()->actions()[0]->text(), QStringLiteral("about(&A)"));

    EXPECT_EQ(launcher->frameGeometry().size(), QSize(489, 287));
    EXPECT_EQ(launcher->minimumSize(), launcher->maximumSize());
    EXPECT_FALSE(launcher->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(launcher->windowIcon().isNull());
}

TEST_F(Form1Test, Command2AndAStopWithoutARunDoNothing)
{
    const QList<QWidget *> before = visibleTopLevels();
    for (const char *name : {"Command2", "Command4"}) {
        button(name)->click();
        EXPECT_EQ(visibleTopLevels(), before) << name;
        EXPECT_TRUE(editors().isEmpty()) << name;
        EXPECT_EQ(button(name)->text(), QString::fromUtf8(name == QByteArray("Command2") ? "Command1" : "自動投稿停止"));
    }
    EXPECT_FALSE(RunControl::stopRequested());
    EXPECT_TRUE(probe.messages.isEmpty());
}

QString translated(const char *context, const char *text) { return QCoreApplication::translate(context, text); }

class AutoPostFromTheLauncher : public Form1Test {
protected:
    void SetUp() override
    {
        blog.answerAsWordPress();
        QByteArray rows;
        for (const char *title : {"First", "Second", "Third"})
            rows += QStringLiteral("taro,pw-secret,%1,blog,%2,News,body,kw,3\r\n").arg(blog.url(), QLatin1String(title)).toUtf8();
        probe.folder.write(QStringLiteral("wp.csv"), rows);
    }
    void start(ComposerServicesFactory services = makeComposerServices)
    {
        launcher = new Form1(probe.options(services));
        launcher->show();
        button("Command3")->click(); // the window opens on the rows
        startInWindow();
    }
    // The window's 自動投稿実行: returns when the run has ended.
    void startInWindow()
    {
        window = findWindow();
        if (window)
            window->findChild<QPushButton *>("start")->click();
        window = findWindow();
    }
    static AutoPostWindow *findWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<AutoPostWindow *>(w))
                return found;
        return nullptr;
    }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = window->findChild<QTableWidget *>("rows")->item(row, column);
        return item ? item->text() : QString();
    }

    FakeXmlRpcServer blog;
    QPointer<AutoPostWindow> window;
};

TEST_F(AutoPostFromTheLauncher, ListsTheRowsAndTheirStatesAndSummarises)
{
    // Looked at while the run goes on.
    bool editorButtonDisabled = false, runButtonDisabled = false, windowShown = false;
    QString runningState;
    start([&](const Environment &env, EditorFields &fields, std::function<void(const QString &)> notify) {
        ComposerServices s = makeComposerServices(env, fields, std::move(notify));
        editorButtonDisabled = !button("Command1")->isEnabled();
        runButtonDisabled = !button("Command3")->isEnabled();
        AutoPostWindow *w = findWindow();
        windowShown = w && w->isVisible();
        if (w && fields.text(Field::Title) == QLatin1String("Second"))
            runningState = w->findChild<QTableWidget *>("rows")->item(1, 3)->text();
        return s;
    });
    ASSERT_TRUE(window);
    EXPECT_TRUE(editorButtonDisabled);
    EXPECT_TRUE(runButtonDisabled);
    EXPECT_TRUE(windowShown);
    EXPECT_TRUE(runningState.startsWith(translated("AutoPostWindow", "Running"))) << runningState.toStdString();
    EXPECT_TRUE(launcher->isVisible()); // the launcher stays
    EXPECT_TRUE(button("Command1")->isEnabled());

    const QTableWidget *table = window->findChild<QTableWidget *>("rows");
    ASSERT_EQ(table->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cell(i, 0), QString::number(i + 1));
        EXPECT_EQ(cell(i, 1), QStringLiteral("WordPress"));
        EXPECT_EQ(cell(i, 3), translated("AutoPostWindow", "Published"));
    }
    EXPECT_EQ(cell(2, 2), QStringLiteral("Third"));
    EXPECT_EQ(window->findChild<QProgressBar *>("overall")->value(), 3);
    EXPECT_EQ(window->findChild<QProgressBar *>("overall")->maximum(), 3);
    EXPECT_FALSE(window->findChild<QLabel *>("elapsed")->text().isEmpty());
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 3);
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_TRUE(probe.messages[0].text.contains(QLatin1String("3"))) << probe.messages[0].text.toStdString();

    // The list shows them published and not ticked; with none ticked nothing is run.
    probe.messages.clear();
    button("Command3")->click();
    window = findWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(cell(0, 3).startsWith(translated("AutoPostWindow", "Published %1").arg(QString()))) << cell(0, 3).toStdString();
    EXPECT_EQ(window->tickedRows(), QList<int>());
    startInWindow();
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 3);
}

TEST_F(AutoPostFromTheLauncher, TheStopButtonsStopTheRunAtItsNextWait)
{
    for (const char *where : {"launcher", "window"}) {
        SCOPED_TRACE(where);
        deleteAllWindows();
        probe.messages.clear();
        probe.folder.write(QStringLiteral("autopost.jsonl"), {});
        const int before = int(blog.calls(QStringLiteral("metaWeblog.newPost")).size());
        QElapsedTimer clock;
        clock.start();
        start([&](const Environment &env, EditorFields &fields, std::function<void(const QString &)> notify) {
            ComposerServices s = makeComposerServices(env, fields, std::move(notify));
            if (fields.text(Field::Title) == QLatin1String("Second")) {
                const QString w = QString::fromLatin1(where);
                QTimer::singleShot(100, [this, w] {
                    if (w == QLatin1String("launcher"))
                        button("Command4")->click();
                    else
                        findWindow()->findChild<QPushButton *>("stop")->click();
                });
                s.publishWordPress = [](PostRequest &) { sleepInEventLoop(60000); };
            }
            return s;
        });
        EXPECT_LT(clock.elapsed(), 30000);
        ASSERT_TRUE(window);
        EXPECT_EQ(cell(0, 3), translated("AutoPostWindow", "Published"));
        EXPECT_EQ(cell(1, 3), translated("AutoPostWindow", "Stopped"));
        EXPECT_EQ(cell(2, 3), translated("AutoPostWindow", "Waiting"));
        EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), before + 1);
        ASSERT_EQ(probe.messages.size(), 1);
        EXPECT_EQ(probe.messages[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(button("Command1")->isEnabled());
    }
}

// A row stopped while its post was being sent: the window and the summary say that it may
// have been posted and what to look at, as the command line does; the next run skips it.
TEST_F(AutoPostFromTheLauncher, ARowStoppedWhileItsPostWasSentIsShownAsMaybePosted)
{
    blog.setReply(QStringLiteral("mt.publishPost"),
                  {200, FakeXmlRpcServer::valueResponse(QStringLiteral("<boolean>1</boolean>")), 30000});
    bool armed = true;
    start([&](const Environment &env, EditorFields &fields, std::function<void(const QString &)> notify) {
        ComposerServices s = makeComposerServices(env, fields, std::move(notify));
        if (!std::exchange(armed, false))
            return s;
        // Stopped once mt.publishPost has reached the blog, whose answer comes late.
        auto *poll = new QTimer(window.data() ? static_cast<QObject *>(window.data()) : launcher);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            if (!blog.calls(QStringLiteral("mt.publishPost")).isEmpty()) {
                RunControl::requestStop();
                poll->deleteLater();
            }
        });
        poll->start(20);
        return s;
    });
    ASSERT_TRUE(window);
    const QString maybe = translated("AutoPostWindow", "May have been posted: %1").section(QLatin1Char('%'), 0, 0);
    EXPECT_TRUE(cell(0, 3).startsWith(maybe)) << cell(0, 3).toStdString();
    EXPECT_EQ(cell(1, 3), translated("AutoPostWindow", "Waiting"));
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_EQ(probe.messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(probe.messages[0].text.contains(QLatin1String("--again --rows 1"))) << probe.messages[0].text.toStdString();

    blog.answerAsWordPress();
    probe.messages.clear();
    button("Command3")->click();
    window = findWindow();
    ASSERT_TRUE(window);
    // The list shows row 1 as maybe posted and leaves it unticked.
    EXPECT_TRUE(cell(0, 3).startsWith(maybe)) << cell(0, 3).toStdString();
    EXPECT_EQ(window->tickedRows(), (QList<int>{2, 3}));
    startInWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(cell(0, 3), translated("AutoPostWindow", "Published"));
    EXPECT_EQ(cell(1, 3), translated("AutoPostWindow", "Published"));
    // Row 1 was sent once only; rows 2 and 3 by the second run.
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 3);
}

TEST_F(AutoPostFromTheLauncher, WithoutWpCsvItSaysSoAndPostsNothing)
{
    QFile::remove(probe.folder.file(QStringLiteral("wp.csv")));
    start();
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_TRUE(probe.messages[0].text.contains(QLatin1String("wp.csv"))) << probe.messages[0].text.toStdString();
    // One headline, and no advice the launcher cannot follow (it cannot name another file).
    EXPECT_EQ(probe.messages[0].text.count(QLatin1String("could not start")) + probe.messages[0].text.count(QLatin1String("cannot start")), 1)
        << probe.messages[0].text.toStdString();
    EXPECT_FALSE(probe.messages[0].text.contains(QLatin1String("another file"))) << probe.messages[0].text.toStdString();
    EXPECT_FALSE(probe.messages[0].text.contains(QLatin1String("--file"))) << probe.messages[0].text.toStdString();
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_TRUE(button("Command3")->isEnabled());
}

// The row column holds five digits, also for a row far down a long file.
TEST(AutoPostWindowRows, TheRowColumnFitsFiveDigits)
{
    AutoPostWindow window;
    window.show();
    QList<AutoPostRow> rows;
    const auto waiting = [](int number) {
        AutoPostRow row;
        row.number = number;
        row.service = QStringLiteral("WordPress");
        row.title = QStringLiteral("Title");
        return row;
    };
    for (int n = 1; n < 2000; ++n)
        rows.append(waiting(n));
    rows.append(waiting(12345));
    window.listener().rowsChosen(rows);
    QCoreApplication::processEvents();
    const QTableWidget *table = window.findChild<QTableWidget *>(QStringLiteral("rows"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->item(int(rows.size()) - 1, 0)->text(), QStringLiteral("12345"));
    EXPECT_GE(table->columnWidth(0), table->fontMetrics().horizontalAdvance(QStringLiteral("12345")) + 8);
}

TEST_F(AutoPostFromTheLauncher, AnUnexpectedExceptionIsShownWithItsTextAndLogged)
{
    Form2Options options = probe.options();
    options.passwordProtection = []() -> PasswordProtection { throw std::runtime_error("the key store is broken"); };
    QStringList logged;
    static QStringList *s_logged = nullptr;
    s_logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (s_logged && QLatin1String(context.category) == QLatin1String("vellumar.errors"))
            s_logged->append(text);
    });
    launcher = new Form1(options);
    launcher->show();
    button("Command3")->click();
    startInWindow(); // nothing may escape the handler
    qInstallMessageHandler(previous);
    s_logged = nullptr;

    ASSERT_EQ(probe.messages.size(), 1);
    const QString text = probe.messages[0].text;
    EXPECT_TRUE(text.startsWith(QLatin1String("Auto-posting could not start.\nAn unexpected error occurred.")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String("Details: the key store is broken"))) << text.toStdString();
    EXPECT_EQ(probe.messages[0].icon, QMessageBox::Warning);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QLatin1String("the key store is broken"))) << logged[0].toStdString();
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_TRUE(button("Command3")->isEnabled());
    EXPECT_TRUE(button("Command1")->isEnabled());
}

TEST_F(AutoPostFromTheLauncher, ClosingTheLauncherDuringARunStopsItAndThenCloses)
{
    start([&](const Environment &env, EditorFields &fields, std::function<void(const QString &)> notify) {
        ComposerServices s = makeComposerServices(env, fields, std::move(notify));
        if (fields.text(Field::Title) == QLatin1String("First")) {
            QTimer::singleShot(100, [this] { launcher->close(); });
            s.publishWordPress = [](PostRequest &) { sleepInEventLoop(60000); };
        }
        return s;
    });
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_TRUE(probe.messages.isEmpty());
    EXPECT_FALSE(launcher && launcher->isVisible());
}

TEST_F(Form1Test, Command1LeavesTheEditorAsTheOnlyWindow)
{
    button("Command1")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(launcher.isNull()) << "the launcher was not unloaded";
    const QList<Form2 *> opened = editors();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(visibleTopLevels(), (QList<QWidget *>{opened[0]}));
    EXPECT_EQ(opened[0]->frameGeometry(), QRect(40, 13, 600, 607));
    EXPECT_TRUE(probe.messages.isEmpty());
    EXPECT_EQ(probe.programEnded, 0);
}

TEST_F(Form1Test, AboutIsModalOverTheLauncher)
{
    // Looked at while the About box's modal loop runs (the box is gone afterwards).
    bool aboutIsModal = false;
    QWidget *modalParent = nullptr;
    bool editorOpened = true;
    QTimer::singleShot(0, launcher, [&] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        aboutIsModal = about->isModal() && about->isVisible();
        modalParent = about->parentWidget();
        // Input meant for the launcher is blocked while the box is open.
        QTest::mouseClick(launcher->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        editorOpened = !editors().isEmpty();
        about->close();
    });
    launcher->findChild<QAction *>("menuabout")->trigger();

    EXPECT_TRUE(aboutIsModal);
    EXPECT_EQ(modalParent, launcher.data());
    EXPECT_FALSE(editorOpened);
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    EXPECT_TRUE(launcher->isVisible());
    EXPECT_TRUE(probe.messages.isEmpty());
}

} // namespace
