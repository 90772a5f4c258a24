// The stop request: asked for and cleared, seen by its descriptor, a watched event loop
// and a sleep at once; the notes a stop carries while their objects live.
#include "fakes/ErrorOf.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <poll.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

bool descriptorReadable()
{
    pollfd fd{RunControl::stopDescriptor(), POLLIN, 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
}

TEST(RunControl, AStopIsSeenUntilItIsCleared)
{
    RunControl::clearStop();
    EXPECT_FALSE(RunControl::stopRequested());
    EXPECT_FALSE(descriptorReadable());
    EXPECT_NO_THROW(RunControl::throwIfStopRequested());

    RunControl::requestStop();
    RunControl::requestStop(); // twice is once
    EXPECT_TRUE(RunControl::stopRequested());
    EXPECT_TRUE(descriptorReadable());
    EXPECT_THROW(RunControl::throwIfStopRequested(), RunStopped);

    RunControl::clearStop();
    EXPECT_FALSE(RunControl::stopRequested());
    EXPECT_FALSE(descriptorReadable()) << "the descriptor stays readable after the stop was cleared";
    EXPECT_NO_THROW(RunControl::throwIfStopRequested());
}

// A stop asked for during a wait ends it at once: a watched event loop quits, a sleep
// throws.
TEST(RunControl, AStopEndsAWatchedLoopAndASleepAtOnce)
{
    RunControl::clearStop();
    QEventLoop loop;
    QTimer::singleShot(100, [] { RunControl::requestStop(); });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    {
        StopWatcher watcher(loop);
        loop.exec();
    }
    EXPECT_LT(clock.elapsed(), 5000);
    RunControl::clearStop();

    QTimer::singleShot(100, [] { RunControl::requestStop(); });
    clock.restart();
    errorOf<RunStopped>([] { sleepInEventLoop(20000); });
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_LT(clock.elapsed(), 5000);
    RunControl::clearStop();
}

TEST(StopNote, NotesLiveWithTheirObject)
{
    RunControl::requestStop();
    {
        StopNote outer;
        outer.set(QStringLiteral("outer"));
        {
            StopNote inner;
            inner.set(QStringLiteral("inner"));
            StopNote unset;
            const RunStopped stop = errorOf<RunStopped>([&] { RunControl::throwIfStopRequested(); });
            EXPECT_EQ(stop.done(), QStringList({"outer", "inner"}));
        }
        EXPECT_EQ(StopNote::current(), QStringList({"outer"}));
        outer.clear();
        EXPECT_TRUE(StopNote::current().isEmpty());
    }
    RunControl::clearStop();
}

} // namespace
