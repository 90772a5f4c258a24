// Works run at once on threads of their own while the caller's event loop goes on; the
// first failure in the order given comes back once all have ended; a stop ends them; the
// steps they report reach the caller's thread.
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/ParallelWork.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vellumar;

namespace {

// Each work waits until every work has started (a bounded wait): only works that run at
// once all see the others.
TEST(ParallelWork, RunsTheWorksAtOnceWhileTheCallersLoopGoesOn)
{
    constexpr int kWorks = 3;
    std::mutex mutex;
    std::condition_variable started;
    int count = 0;
    std::atomic<int> sawAll{0};
    std::vector<std::function<void()>> works;
    std::vector<QThread *> ranOn(kWorks, nullptr);
    for (int i = 0; i < kWorks; ++i)
        works.push_back([&, i] {
            ranOn[i] = QThread::currentThread();
            std::unique_lock lock(mutex);
            ++count;
            started.notify_all();
            if (started.wait_for(lock, std::chrono::seconds(10), [&] { return count == kWorks; }))
                ++sawAll;
        });
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    bool hereRan = false;
    runAtOnce(works, [&] { hereRan = QThread::currentThread() == qApp->thread(); });
    EXPECT_EQ(sawAll.load(), kWorks);
    EXPECT_TRUE(hereRan);
    EXPECT_TRUE(timerFired); // the caller waited in its event loop
    for (QThread *thread : ranOn)
        EXPECT_NE(thread, qApp->thread());
    EXPECT_NE(ranOn[0], ranOn[1]);
    EXPECT_NE(ranOn[1], ranOn[2]);
}

// Every work ends before anything is thrown, and the first failure in the order given
// wins: the caller's own first, then the works', however late each failed.
TEST(ParallelWork, ThrowsTheFirstFailureInOrderOnceAllHaveEnded)
{
    std::atomic<bool> slowEnded{false};
    const auto slowFailure = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        slowEnded = true;
        throw NetworkError(QStringLiteral("first"));
    };
    const auto quickFailure = [] { throw NetworkError(QStringLiteral("second")); };
    try {
        runAtOnce({slowFailure, quickFailure, [] {}});
        ADD_FAILURE() << "nothing thrown";
    } catch (const NetworkError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("first"));
        EXPECT_TRUE(slowEnded.load());
    }
    try {
        runAtOnce({quickFailure}, [] { throw InputError(QStringLiteral("here")); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const InputError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("here"));
    }
    EXPECT_NO_THROW(runAtOnce({[] {}, [] {}})); // the threads are still usable
}

// A stop request ends the works' waits at once, as on any thread.
TEST(ParallelWork, AStopEndsEveryWorkAtItsWait)
{
    RunControl::clearStop();
    QTimer::singleShot(100, [] { RunControl::requestStop(); });
    QElapsedTimer clock;
    clock.start();
    const auto pause = [] { sleepInEventLoop(20000); };
    EXPECT_THROW(runAtOnce({pause, pause}), RunStopped);
    EXPECT_LT(clock.elapsed(), 10000);
    RunControl::clearStop();
}

class RecordingThreadProgress : public Progress {
public:
    void step(const QString &text, int, int) override
    {
        steps << text;
        onCaller &= QThread::currentThread() == qApp->thread();
    }
    QStringList steps;
    bool onCaller = true;
};

// Steps reported by a work are reported on the caller's thread, in the order reported,
// and all of them before runAtOnce returns; those of a work a work handed on too.
TEST(ParallelWork, StepsOfTheWorksReachTheCallersThread)
{
    Settings settings;
    Environment env(settings);
    RecordingThreadProgress progress;
    env.progress = &progress;
    runAtOnce({[&] {
        env.reportStep(QStringLiteral("one"));
        env.reportStep(QStringLiteral("two"));
        runAtOnce({[&] { env.reportStep(QStringLiteral("three")); }});
    }});
    EXPECT_EQ(progress.steps, (QStringList{"one", "two", "three"}));
    EXPECT_TRUE(progress.onCaller);
    env.reportStep(QStringLiteral("four")); // the caller's own, at once
    EXPECT_EQ(progress.steps.size(), 4);
}

} // namespace
