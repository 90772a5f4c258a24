#include "platform/RunControl.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace vellumar {
namespace {

std::atomic_bool g_stopRequested{false};

// Made before main runs, so that requestStop never has to create it (a signal handler
// may call it).
const int g_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

// Quits loop as soon as the stop descriptor becomes readable.
class StopWatcher {
public:
    explicit StopWatcher(QEventLoop &loop)
    {
        if (g_stopFd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_stopFd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &loop, [this, &loop] {
            // The descriptor stays readable until the request is cleared.
            m_notifier->setEnabled(false);
            loop.quit();
        });
    }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

std::mutex g_notesMutex;
std::vector<const QString *> g_notes; // the texts of the notes alive, oldest first

} // namespace

StopNote::StopNote()
{
    const std::lock_guard lock(g_notesMutex);
    g_notes.push_back(&m_text);
}

StopNote::~StopNote()
{
    const std::lock_guard lock(g_notesMutex);
    g_notes.erase(std::find(g_notes.begin(), g_notes.end(), &m_text));
}

void StopNote::set(const QString &text)
{
    const std::lock_guard lock(g_notesMutex);
    m_text = text;
}

QStringList StopNote::current()
{
    const std::lock_guard lock(g_notesMutex);
    QStringList texts;
    for (const QString *text : g_notes)
        if (!text->isEmpty())
            texts.append(*text);
    return texts;
}

void RunControl::requestStop()
{
    g_stopRequested.store(true);
    if (g_stopFd >= 0) {
        const std::uint64_t one = 1;
        const int saved = errno;
        [[maybe_unused]] const ssize_t n = ::write(g_stopFd, &one, sizeof one);
        errno = saved;
    }
}

void RunControl::clearStop()
{
    g_stopRequested.store(false);
    if (g_stopFd >= 0) {
        std::uint64_t value = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_stopFd, &value, sizeof value);
    }
}

bool RunControl::stopRequested() { return g_stopRequested.load(); }

int RunControl::stopDescriptor() { return g_stopFd; }

void RunControl::throwIfStopRequested()
{
    if (g_stopRequested) {
        RunStopped stop(QStringLiteral("The run was stopped."));
        for (const QString &text : StopNote::current())
            stop.addDone(text);
        throw stop;
    }
}

namespace {

// Threads kept for the process so that a transfer does not pay a thread start. Each
// worker runs one job at a time; a job given while every worker is busy (a nested call,
// or work from another thread) gets a fresh worker, so no job ever waits for another.
class WorkerPool {
public:
    // Never destroyed: idle workers simply end with the process, and one still busy when
    // the process exits is not waited for.
    static WorkerPool &instance()
    {
        static auto *pool = new WorkerPool;
        return *pool;
    }

    // Runs job on an idle worker, or on a fresh one when none is idle, then finished on
    // the same thread once the worker counts as idle again (so a call that follows at once
    // finds it).
    void start(std::function<void()> job, std::function<void()> finished)
    {
        Job next{std::move(job), std::move(finished)};
        std::unique_lock lock(m_mutex);
        if (m_idle.empty()) {
            lock.unlock();
            std::thread([this, first = std::move(next)]() mutable { serve(std::move(first)); }).detach();
            return;
        }
        Worker *worker = m_idle.back();
        m_idle.pop_back();
        worker->next = std::move(next);
        lock.unlock();
        worker->wake.notify_one();
    }

private:
    // More idle workers than this end after their job (a burst of concurrent calls).
    static constexpr std::size_t kMaxIdle = 4;

    struct Job {
        std::function<void()> work;
        std::function<void()> finished;
    };
    struct Worker {
        std::condition_variable wake;
        Job next; // empty while idle
    };

    void serve(Job job)
    {
        Worker self;
        for (;;) {
            job.work();
            job.work = nullptr; // drops what it holds before the worker counts as idle
            const std::function<void()> finished = std::move(job.finished);
            std::unique_lock lock(m_mutex);
            const bool keep = m_idle.size() < kMaxIdle;
            if (keep)
                m_idle.push_back(&self);
            lock.unlock();
            finished();
            if (!keep)
                return;
            lock.lock();
            self.wake.wait(lock, [&] { return bool(self.next.work); });
            job = std::move(self.next);
            self.next = Job{};
        }
    }

    std::mutex m_mutex;
    std::vector<Worker *> m_idle;
};

} // namespace

void runOffThread(const std::function<void()> &work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    // Set when work has ended and nothing of this call is touched any more.
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    WorkerPool::instance().start(
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        [&] {
            // The loop is still alive here: this call returns only once done is set.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            const std::lock_guard lock(doneMutex);
            done = true;
            doneChanged.notify_one();
        });
    loop.exec();
    // The loop may also end early (the application quitting): work still ends first.
    std::unique_lock lock(doneMutex);
    doneChanged.wait(lock, [&] { return done; });
    if (failure)
        std::rethrow_exception(failure);
}

void sleepInEventLoop(int ms)
{
    RunControl::throwIfStopRequested();
    if (ms <= 0)
        return;
    if (!QCoreApplication::instance()) {
        pollfd fd{g_stopFd, POLLIN, 0};
        ::poll(&fd, g_stopFd >= 0 ? 1 : 0, ms);
        RunControl::throwIfStopRequested();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    StopWatcher watcher(loop);
    loop.exec();
    RunControl::throwIfStopRequested();
}

} // namespace vellumar
