// The one event-loop wait: ends on its condition (nested waits included), its time, a stop,
// and the application quitting, without spinning.
#include "platform/Errors.h"
#include "platform/EventLoopWait.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <ctime>

using namespace vellumar;

namespace {

double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TEST(EventLoopWait, EndsOnItsConditionWhenWoken)
{
    bool ready = false;
    QTimer::singleShot(50, [&] {
        ready = true;
        wakeWaiters();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(waitInEventLoop([&] { return ready; }, 5000), WaitEnd::Done);
    EXPECT_LT(timer.elapsed(), 2000);
}

// A wait started from an event inside another (a window event during a page wait) and
// the outer one are both ended by the wake-ups of their own conditions.
TEST(EventLoopWait, NestedWaitsEachEndOnTheirOwnCondition)
{
    bool outerReady = false, innerReady = false;
    WaitEnd inner = WaitEnd::TimedOut;
    QTimer::singleShot(20, [&] {
        QTimer::singleShot(30, [&] {
            outerReady = true; // comes first: the outer wait must still end once the inner has
            innerReady = true;
            wakeWaiters();
        });
        inner = waitInEventLoop([&] { return innerReady; }, 5000);
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(waitInEventLoop([&] { return outerReady; }, 5000), WaitEnd::Done);
    EXPECT_EQ(inner, WaitEnd::Done);
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST(EventLoopWait, EndsOnItsTimeAndOnAStop)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(waitInEventLoop([] { return false; }, 100), WaitEnd::TimedOut);
    EXPECT_GE(timer.elapsed(), 100);

    QTimer::singleShot(50, [] { RunControl::requestStop(); });
    timer.start();
    const WaitEnd end = waitInEventLoop([] { return false; }, 5000);
    EXPECT_EQ(end, WaitEnd::Stopped);
    EXPECT_THROW(throwIfStopped(end), RunStopped);
    RunControl::clearStop();
    EXPECT_LT(timer.elapsed(), 2000);
    // Not stoppable: the stop is left to the caller.
    RunControl::requestStop();
    EXPECT_EQ(waitInEventLoop([] { return false; }, 50, false), WaitEnd::TimedOut);
    RunControl::clearStop();
}

// Run in a child process: once the application has been asked to quit, every event loop
// returns at once; the wait ends instead of spinning on it until its time-out.
TEST(EventLoopWait, QuittingChild)
{
    if (qEnvironmentVariableIsEmpty("VELLUMAR_QUIT_CHILD"))
        GTEST_SKIP() << "only run by AnApplicationThatQuitsEndsTheWaitWithoutSpinning";
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const WaitEnd end = waitInEventLoop([] { return false; }, 3000);
    EXPECT_EQ(end, WaitEnd::Quitting);
    EXPECT_THROW(throwIfStopped(end), RunStopped);
    // A second wait after the quit ends at once too.
    EXPECT_EQ(waitInEventLoop([] { return false; }, 3000), WaitEnd::Quitting);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_LT(cpuSeconds() - cpu, 0.5);
}

TEST(EventLoopWait, AnApplicationThatQuitsEndsTheWaitWithoutSpinning)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLUMAR_QUIT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EventLoopWait.QuittingChild")});
    ASSERT_TRUE(child.waitForFinished(20000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

} // namespace
