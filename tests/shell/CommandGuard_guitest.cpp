// The command guard: one command at a time, commands held off while it runs, every
// failure shown in a message box that names what failed, and a stop as a stop.
#include "shell/CommandGuard.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QAction>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace vellumar;

namespace {

struct Shown {
    QString text;
    QMessageBox::Icon icon;
};

// The messages logged under vellumar.errors while it lives.
class ErrorLog {
public:
    ErrorLog() { s_lines = &m_lines; m_previous = qInstallMessageHandler(&ErrorLog::record); }
    ~ErrorLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_lines && type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("vellumar.errors"))
            s_lines->append(text);
    }
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

const QString kUnexpected = QStringLiteral("An unexpected error occurred.\nPlease report this message to the developers.\n");

TEST(CommandGuardTest, ReportsEachKindOfFailure)
{
    const struct {
        const char *what;
        std::function<void()> work;
        bool succeeds;
        QString shown; // empty: nothing is shown
        QMessageBox::Icon icon = QMessageBox::Warning;
        QString logged = {}; // the vellumar.errors line; empty: nothing is logged
    } cases[] = {
        {"returns", [] {}, true, {}},
        {"network", [] { throw NetworkError(QStringLiteral("No answer from 127.0.0.1.")); }, false,
         "Publishing failed.\n\nNo answer from 127.0.0.1."},
        // An exception outside the hierarchy keeps its own text, in the box and in the log.
        {"std", [] { throw std::runtime_error("disk full"); }, false,
         "Publishing failed.\n\n" + kUnexpected + "Details: disk full", QMessageBox::Warning,
         "unexpected exception in Publishing : disk full"},
        {"other", [] { throw 42; }, false, "Publishing failed.\n\n" + kUnexpected + "Details: exception of type int",
         QMessageBox::Warning, "unexpected exception in Publishing : exception of type int"},
        {"stopped", [] { throw RunStopped(QStringLiteral("closing")); }, false, "The run was stopped.",
         QMessageBox::Information},
    };
    for (const auto &c : cases) {
        QWidget window;
        QList<Shown> shown;
        CommandGuard guard(&window, [&](QWidget *parent, const QString &text, QMessageBox::Icon icon) {
            EXPECT_EQ(parent, &window);
            shown.append({text, icon});
        });
        const ErrorLog log;
        EXPECT_EQ(guard.run(QStringLiteral("Publishing"), c.work), c.succeeds) << c.what;
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(shown.size(), 1) << c.what;
            EXPECT_EQ(shown[0].text, c.shown) << c.what;
            EXPECT_EQ(shown[0].icon, c.icon) << c.what;
        }
        EXPECT_EQ(log.lines(), c.logged.isEmpty() ? QStringList() : QStringList{c.logged}) << c.what;
        EXPECT_FALSE(guard.isRunning()) << c.what;
    }
}

TEST(CommandGuardTest, HoldsOffCommandsAndASecondRunWhileOneRuns)
{
    QWidget window;
    auto *button = new QPushButton(&window);
    auto *action = new QAction(&window);
    CommandGuard guard(&window, {});
    guard.addCommand(button);
    guard.addCommand(action);

    bool nestedRan = false;
    bool nestedAccepted = true;
    const bool succeeded = guard.run(QStringLiteral("First"), [&] {
        EXPECT_TRUE(guard.isRunning());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(action->isEnabled());
        nestedAccepted = guard.run(QStringLiteral("Second"), [&] { nestedRan = true; });
        throw InputError(QStringLiteral("bad count"));
    });
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(nestedAccepted);
    EXPECT_FALSE(nestedRan);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(action->isEnabled());
}

TEST(CommandGuardTest, EachRunStartsWithoutAnEarlierStopRequest)
{
    QWidget window;
    CommandGuard guard(&window, {});
    RunControl::requestStop();
    bool stoppedAtStart = true;
    guard.run(QStringLiteral("Run"), [&] { stoppedAtStart = RunControl::stopRequested(); });
    EXPECT_FALSE(stoppedAtStart);
    RunControl::clearStop();
}

} // namespace
