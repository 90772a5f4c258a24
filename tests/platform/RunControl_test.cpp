// Work run off the caller's thread: the kept workers are reused, a busy worker never makes
// another call wait (nested calls, calls from other threads), a failure reaches the
// caller, and a stop still ends a transfer at once after many reuses.
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "fakes/FakeHttpServer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using namespace vellumar;

namespace {

TEST(RunOffThread, SequentialCallsReuseOneWorker)
{
    // Counted per thread: a fresh thread for each call would count 1 each time (a thread
    // id alone could be handed out again once a thread has ended).
    thread_local int callsOnThisThread = 0;
    int firstCount = 0;
    int lastCount = 0;
    std::set<std::thread::id> workers;
    for (int i = 0; i < 50; ++i)
        runOffThread([&] {
            lastCount = ++callsOnThisThread;
            if (i == 0)
                firstCount = lastCount;
            workers.insert(std::this_thread::get_id());
        });
    EXPECT_EQ(lastCount - firstCount, 49);
    EXPECT_EQ(workers.size(), 1u);
    EXPECT_EQ(callsOnThisThread, 0); // not run on the caller
}

TEST(RunOffThread, FailureIsRethrownOnTheCaller)
{
    for (int i = 0; i < 3; ++i) { // and the worker stays usable after each
        try {
            runOffThread([] { throw NetworkError(QStringLiteral("no answer")); });
            FAIL() << "nothing thrown";
        } catch (const NetworkError &e) {
            EXPECT_EQ(e.message(), "no answer");
        }
        EXPECT_THROW(runOffThread([] { throw std::runtime_error("other"); }), std::runtime_error);
    }
    int value = 0;
    runOffThread([&] { value = 7; });
    EXPECT_EQ(value, 7);
}

// A timer of the caller's loop fires while the outer work waits, and runs a second call;
// the outer work waits for the inner one, so both must run at once on different threads.
TEST(RunOffThread, NestedCallRunsWhileTheOuterWorkerIsBusy)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool innerDone = false;
    std::thread::id outerThread, innerThread;
    QTimer::singleShot(50, [&] {
        runOffThread([&] { innerThread = std::this_thread::get_id(); });
        const std::lock_guard lock(mutex);
        innerDone = true;
        changed.notify_all();
    });
    bool sawInner = false;
    runOffThread([&] {
        outerThread = std::this_thread::get_id();
        std::unique_lock lock(mutex);
        sawInner = changed.wait_for(lock, std::chrono::seconds(30), [&] { return innerDone; });
    });
    EXPECT_TRUE(sawInner);
    EXPECT_NE(outerThread, innerThread);
}

// Calls from several threads at once each get a worker of their own.
TEST(RunOffThread, ConcurrentCallsDoNotWaitForEachOther)
{
    constexpr int kCallers = 6;
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    std::atomic_int allSeen{0};
    auto work = [&] {
        std::unique_lock lock(mutex);
        ++running;
        changed.notify_all();
        if (changed.wait_for(lock, std::chrono::seconds(30), [&] { return running == kCallers; }))
            ++allSeen;
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers - 1; ++i)
        callers.emplace_back([&] { runOffThread(work); });
    runOffThread(work);
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(allSeen.load(), kCallers);
}

// Many requests on one request object (one connection), then one whose answer would come
// long after a stop: the stop still ends it at once.
TEST(RunOffThread, StopEndsATransferAtOnceAfterManyRequests)
{
    test::FakeHttpServer server;
    server.route("/ok", test::FakeResponse{200, "text/plain", "ok"});
    server.route("/slow", test::FakeResponse{200, "text/plain", "late", 60000});
    Settings settings;
    settings.networkTimeoutSeconds = 120;
    HttpRequest request(settings);
    for (int i = 0; i < 30; ++i) {
        request.open("GET", server.url(QStringLiteral("/ok")));
        request.send();
        ASSERT_EQ(request.responseText(), "ok");
    }
    QElapsedTimer clock;
    QTimer::singleShot(200, [&] {
        clock.start();
        RunControl::requestStop();
    });
    request.open("GET", server.url(QStringLiteral("/slow")));
    EXPECT_THROW(request.send(), RunStopped);
    const qint64 afterStop = clock.elapsed();
    RunControl::clearStop();
    EXPECT_LT(afterStop, 5000); // the answer would take 60 s; room for a busy machine
}

} // namespace
