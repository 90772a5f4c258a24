// The publishers' pause: it lasts its time while the event loop runs, takes a time of 0
// or less as none, and ends at once on a stop.
#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "platform/browser/Browser.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(PauseMs, RunsQueuedEventsAndLastsItsTime)
{
    bool ran = false;
    QTimer::singleShot(20, [&] { ran = true; });
    QElapsedTimer timer;
    timer.start();
    PauseMs(250);
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_TRUE(ran);
    timer.restart();
    PauseMs(0);
    PauseMs(-5);
    EXPECT_LT(timer.elapsed(), 20);
}

TEST(PauseMs, AStopEndsItAtOnce)
{
    RunControl::clearStop();
    QTimer::singleShot(100, [] { RunControl::requestStop(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(PauseMs(20000), RunStopped);
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 5000);
    RunControl::clearStop();
}

} // namespace
