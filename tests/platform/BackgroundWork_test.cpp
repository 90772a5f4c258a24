#include "platform/BackgroundWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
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
