#include "platform/BackgroundWork.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vellumar;

// The work runs on another thread while the caller goes on, in the order handed; wait()
// returns once it has run and throws what it threw; the destructor waits too.
TEST(BackgroundWork, RunsAsideInOrderAndIsWaitedFor)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> release{false};
    std::vector<int> order; // written by the worker only, read after the waits
    std::thread::id ranOn;
    BackgroundWork first([&] {
        ranOn = std::this_thread::get_id();
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        order.push_back(1);
    });
    std::optional<BackgroundWork> second;
    second.emplace([&] { order.push_back(2); });
    BackgroundWork failing([] { throw std::runtime_error("disk full"); });
    release = true; // the caller went on while the first work waited
    second.reset(); // the destructor waits
    first.wait();
    EXPECT_NE(ranOn, caller);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_THROW(failing.wait(), std::runtime_error);
    EXPECT_NO_THROW(failing.wait()); // told once
}

// Work queued without a wait runs aside, is waited for by WaitForBackgroundWork, and still
// runs when the program ends before it has (the end joins the thread): a profile folder
// removed there is never left behind by a program that ends normally.
TEST(BackgroundWork, WorkQueuedWithoutAWaitRunsBeforeTheProgramEnds)
{
    std::atomic<bool> release{false};
    std::atomic<bool> ran{false};
    RunInBackground([&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ran = true;
    });
    EXPECT_FALSE(ran); // the caller went on
    release = true;
    WaitForBackgroundWork();
    EXPECT_TRUE(ran);

    // The child starts afresh (no thread of ours copied) and runs this test again: it marks
    // a file named after its parent, this process.
    const auto markOf = [](pid_t process) {
        return QDir::temp().filePath(QStringLiteral("vellumar-background-end-%1").arg(process));
    };
    const QString mark = markOf(::getpid());
    QFile::remove(mark);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            RunInBackground([mark = markOf(::getppid())] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                QFile file(mark);
                (void)file.open(QIODevice::WriteOnly);
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QFile::exists(mark));
    QFile::remove(mark);
}
