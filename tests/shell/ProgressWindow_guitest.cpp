// The progress window of a long command, run through the command guard: it appears only
// for a command that lasts, over its window, with the command, the step and the count;
// 中止 stops the run at its next wait and the window is idle again; input meanwhile does
// not reach the window.
#include "shell/ProgressWindow.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "shell/CommandGuard.h"
#include "shell/ShellTestSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct Shown {
    QString text;
    QMessageBox::Icon icon;
};

class ProgressWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void SetUp() override
    {
        window.setGeometry(100, 100, 600, 600);
        button = new QPushButton(QStringLiteral("go"), &window);
        box = new QLineEdit(&window);
        box->move(0, 40);
        window.show();
        guard.addCommand(button);
    }
    void TearDown() override { RunControl::clearStop(); }

    // Runs f at ms into the run, from the run's own waits.
    static void at(int ms, std::function<void()> f) { QTimer::singleShot(ms, std::move(f)); }

    template <typename T>
    T *part(const char *name) const
    {
        ProgressWindow *w = guard.progressWindow();
        return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    QWidget window;
    QPushButton *button = nullptr;
    QLineEdit *box = nullptr;
    QList<Shown> shown;
    CommandGuard guard{&window, [this](QWidget *, const QString &text, QMessageBox::Icon icon) {
                           shown.append({text, icon});
                       }};
};

TEST_F(ProgressWindowTest, AppearsOverTheWindowForASlowCommandWithItsSteps)
{
    bool visibleEarly = true, visibleLater = false, modal = true;
    QString command, step;
    bool barShown = false;
    int barValue = -1, barMaximum = -1;
    QRect over;
    const bool succeeded = guard.run(QStringLiteral("ブログへ投稿"), QStringLiteral("Publishing"), [&](Progress &progress) {
        progress.step(QStringLiteral("Yahoo! blog search"), 0, 0);
        at(200, [&] { visibleEarly = guard.progressWindow()->isVisible(); });
        sleepInEventLoop(400);
        progress.step(QStringLiteral("WordPress: creating the draft"), 1, 4);
        at(600, [&] {
            ProgressWindow *w = guard.progressWindow();
            visibleLater = w->isVisible() && w->isWindow(); // a window of its own
            modal = w->isModal() || QGuiApplication::modalWindow() != nullptr;
            command = part<QLabel>("command")->text();
            step = part<QLabel>("step")->text();
            barShown = part<QProgressBar>("bar")->isVisible();
            barValue = part<QProgressBar>("bar")->value();
            barMaximum = part<QProgressBar>("bar")->maximum();
            over = w->frameGeometry();
        });
        sleepInEventLoop(900);
    });
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(visibleEarly);
    EXPECT_TRUE(visibleLater);
    // Not modal in Qt's sense: Qt would drop the editor's close box.
    EXPECT_FALSE(modal);
    EXPECT_EQ(command, QStringLiteral("ブログへ投稿"));
    EXPECT_EQ(step, QStringLiteral("WordPress: creating the draft (1/4)"));
    EXPECT_TRUE(barShown);
    EXPECT_EQ(barValue, 1);
    EXPECT_EQ(barMaximum, 4);
    EXPECT_TRUE(window.frameGeometry().contains(over.center()));
    EXPECT_EQ(guard.progressWindow(), nullptr); // gone with the run
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ProgressWindowTest, AQuickCommandShowsNoWindow)
{
    qsizetype windowsBefore = visibleTopLevels().size();
    qsizetype windowsDuring = -1;
    guard.run(QStringLiteral("設定保存"), QStringLiteral("Saving"), [&](Progress &progress) {
        progress.step(QStringLiteral("quick"), 0, 0);
        windowsDuring = visibleTopLevels().size();
    });
    EXPECT_EQ(windowsDuring, windowsBefore);
}

// A command that reports no steps (the About box open in its own loop) gets no progress
// window, however long it lasts.
TEST_F(ProgressWindowTest, ACommandWithoutStepsShowsNoWindow)
{
    const qsizetype windowsBefore = visibleTopLevels().size();
    qsizetype windowsLater = -1;
    guard.run(QStringLiteral("Showing the About box"), [&] {
        at(700, [&] { windowsLater = visibleTopLevels().size(); });
        sleepInEventLoop(900);
    });
    EXPECT_EQ(windowsLater, windowsBefore);
}

TEST_F(ProgressWindowTest, StepWithoutACountShowsNoBar)
{
    bool barShown = true;
    QString step;
    guard.run(QStringLiteral("ブログへ投稿"), QStringLiteral("Publishing"), [&](Progress &progress) {
        progress.step(QStringLiteral("WordPress: creating the draft"), 1, 4);
        progress.step(QStringLiteral("Searching YouTube"), 0, 0);
        at(600, [&] {
            barShown = part<QProgressBar>("bar")->isVisible();
            step = part<QLabel>("step")->text();
        });
        sleepInEventLoop(800);
    });
    EXPECT_FALSE(barShown);
    EXPECT_EQ(step, QStringLiteral("Searching YouTube"));
}

TEST_F(ProgressWindowTest, StopEndsTheRunAndTheWindowIsIdleAgain)
{
    // Each way of asking: the button, the progress window's close box, Escape.
    const struct {
        const char *how;
        std::function<void(ProgressWindow *)> press;
    } ways[] = {
        {"中止", [](ProgressWindow *w) { w->findChild<QPushButton *>(QStringLiteral("stop"))->click(); }},
        {"close box", [](ProgressWindow *w) { w->close(); }},
        {"Escape", [](ProgressWindow *w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        shown.clear();
        QElapsedTimer clock;
        qint64 pressedAt = -1;
        QString stopLabel;
        bool buttonEnabledDuring = true;
        bool reachedEnd = false;
        clock.start();
        const bool succeeded = guard.run(QStringLiteral("ブログへ投稿"), QStringLiteral("Publishing"), [&](Progress &) {
            at(700, [&] {
                ProgressWindow *w = guard.progressWindow();
                pressedAt = clock.elapsed();
                way.press(w);
                stopLabel = w->findChild<QPushButton *>(QStringLiteral("stop"))->text();
                buttonEnabledDuring = button->isEnabled();
            });
            sleepInEventLoop(30000);
            reachedEnd = true;
        });
        const qint64 latency = clock.elapsed() - pressedAt;
        EXPECT_FALSE(succeeded);
        EXPECT_FALSE(reachedEnd);
        EXPECT_GE(pressedAt, 0);
        EXPECT_LT(latency, 2000);
        std::cout << "stop latency, progress window " << way.how << ": " << latency << " ms" << std::endl;
        EXPECT_EQ(stopLabel, QStringLiteral("Stop")); // 中止 with the Japanese catalogue
        EXPECT_FALSE(buttonEnabledDuring);
        EXPECT_FALSE(guard.isRunning());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(RunControl::stopRequested());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("The run was stopped."));
        EXPECT_EQ(shown[0].icon, QMessageBox::Information);
    }
    // Idle again: the next command runs to its end.
    bool ran = false;
    EXPECT_TRUE(guard.run(QStringLiteral("設定保存"), QStringLiteral("Saving"), [&](Progress &) {
        sleepInEventLoop(50);
        ran = true;
    }));
    EXPECT_TRUE(ran);
}

TEST_F(ProgressWindowTest, AStopSaysWhatWasAlreadyDone)
{
    guard.run(QStringLiteral("ブログへ投稿"), QStringLiteral("Publishing"), [&](Progress &) {
        StopNote draft;
        draft.set(QStringLiteral("A draft (post id 101) was left on WordPress."));
        at(100, [&] { guard.requestStop(); });
        sleepInEventLoop(30000);
    });
    EXPECT_EQ(guard.lastStopDone(), QStringList{"A draft (post id 101) was left on WordPress."});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The run was stopped.\nA draft (post id 101) was left on WordPress."));
}

TEST_F(ProgressWindowTest, InputDoesNotReachTheWindowDuringARun)
{
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
    QString typedDuring;
    guard.run(QStringLiteral("ブログへ投稿"), QStringLiteral("Publishing"), [&](Progress &) {
        at(100, [&] {
            QTest::keyClicks(box, QStringLiteral("abc"));
            QTest::mouseClick(box, Qt::LeftButton);
            typedDuring = box->text();
        });
        sleepInEventLoop(300);
    });
    EXPECT_EQ(typedDuring, QString());
    // Afterwards the window takes input again.
    QTest::keyClicks(box, QStringLiteral("xy"));
    EXPECT_EQ(box->text(), QStringLiteral("xy"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked, 1);
}

} // namespace
