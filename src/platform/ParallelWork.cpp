#include "platform/ParallelWork.h"

#include "platform/EventLoopWait.h"
#include "platform/JobThread.h"
#include "platform/Progress.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace vellumar {
namespace {

// The caller's object that the steps of the work running on this thread are queued to
// (null: the thread runs no work of runAtOnce).
thread_local QObject *t_caller = nullptr;

// The threads, made as works need them and ended with the application object, while its
// event dispatchers are still there (a thread's HTTP engine goes with the thread).
class Pool {
public:
    static Pool &instance()
    {
        static Pool pool;
        return pool;
    }

    std::vector<JobThread *> take(size_t count)
    {
        const std::lock_guard lock(m_mutex);
        // All at the first use, so that later runs find every thread there.
        const size_t wanted = m_all.empty() ? std::max(count, size_t(kWorkThreadsAtFirstUse)) : count;
        while (m_idle.size() < wanted) {
            auto thread = std::make_unique<JobThread>("vellumar-work");
            m_idle.push_back(thread.get());
            m_all.push_back(std::move(thread));
        }
        std::vector<JobThread *> taken(m_idle.end() - std::ptrdiff_t(count), m_idle.end());
        m_idle.resize(m_idle.size() - count);
        return taken;
    }

    void giveBack(const std::vector<JobThread *> &threads)
    {
        const std::lock_guard lock(m_mutex);
        m_idle.insert(m_idle.end(), threads.begin(), threads.end());
    }

    void endAll()
    {
        std::vector<std::unique_ptr<JobThread>> all;
        {
            const std::lock_guard lock(m_mutex);
            all.swap(m_all);
            m_idle.clear();
        }
        for (const auto &thread : all)
            thread->finish();
    }

    ~Pool() { endAll(); }

private:
    Pool() { qAddPostRoutine([] { Pool::instance().endAll(); }); }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<JobThread>> m_all;
    std::vector<JobThread *> m_idle;
};

} // namespace

void runAtOnce(const std::vector<std::function<void()>> &works, const std::function<void()> &here)
{
    if (works.empty()) {
        if (here)
            here();
        return;
    }
    struct Ends {
        std::mutex mutex;
        std::condition_variable all;
        size_t count = 0;
        std::vector<std::exception_ptr> errors;
    } ends;
    ends.errors.resize(works.size());
    QObject caller; // on this thread: the works' steps and wake-ups are queued to it
    const std::vector<JobThread *> threads = Pool::instance().take(works.size());
    for (size_t i = 0; i < works.size(); ++i) {
        threads[i]->post([&, i] {
            QObject *const before = std::exchange(t_caller, &caller);
            std::exception_ptr error;
            try {
                works[i]();
            } catch (...) {
                error = std::current_exception();
            }
            t_caller = before;
            // The wake-up is queued under the lock that counts the end: once the caller has
            // seen every end, no work will queue anything to its object again.
            const std::lock_guard lock(ends.mutex);
            ends.errors[i] = error;
            ++ends.count;
            QMetaObject::invokeMethod(&caller, [] { wakeWaiters(); }, Qt::QueuedConnection);
            ends.all.notify_all();
        });
    }
    std::exception_ptr hereError;
    if (here) {
        try {
            here();
        } catch (...) {
            hereError = std::current_exception();
        }
    }
    const auto allEnded = [&ends, total = works.size()] {
        const std::lock_guard lock(ends.mutex);
        return ends.count == total;
    };
    // Not ended by a stop: the works see it themselves, and are waited for.
    const WaitEnd end = waitInEventLoop(allEnded, -1, false);
    if (end == WaitEnd::Quitting) {
        RunControl::requestStop(); // the program is ending: the works end at their next wait
        std::unique_lock lock(ends.mutex);
        ends.all.wait(lock, [&] { return ends.count == works.size(); });
    }
    QCoreApplication::sendPostedEvents(&caller, QEvent::MetaCall); // the last steps reported
    Pool::instance().giveBack(threads);
    if (hereError)
        std::rethrow_exception(hereError);
    for (const std::exception_ptr &error : ends.errors)
        if (error)
            std::rethrow_exception(error);
    throwIfStopped(end);
}

void reportStepTo(Progress &progress, const QString &text, int index, int total)
{
    if (!t_caller) {
        progress.step(text, index, total);
        return;
    }
    // Reported again there: that thread may itself run a work of runAtOnce, handing it on.
    QMetaObject::invokeMethod(
        t_caller, [&progress, text, index, total] { reportStepTo(progress, text, index, total); }, Qt::QueuedConnection);
}

} // namespace vellumar
