#pragma once
// One long-lived thread running the jobs handed to it, one after another, in the order
// handed: the thread of BackgroundWork and each thread of ParallelWork. A plain thread,
// joined when it ends, so that what the libraries keep for it (OpenSSL's state, Qt's once
// an event loop has run there) is freed before finish() returns.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vellumar {

class JobThread {
public:
    // Starts the thread, named name (at most 15 characters) for tools such as top.
    explicit JobThread(const char *name);
    // Calls finish().
    ~JobThread();
    JobThread(const JobThread &) = delete;
    JobThread &operator=(const JobThread &) = delete;

    // Queues job; a job must not throw.
    void post(std::function<void()> job);
    // Ends the thread once the jobs queued have run, and joins it.
    void finish();

private:
    void run(const char *name);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is set
};

} // namespace vellumar
