#pragma once
// Work handed to one long-lived thread of the program while the caller goes on: a working
// file written while a request is in flight, so that the request's wait and the file's
// writing overlap, or an ended browser's profile folder removed, which nobody need wait
// for. The work must not touch what the caller changes meanwhile, nor Qt objects of the
// caller's thread.
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace vellumar {

// Queues work on the same thread without waiting for it; work must not throw. The
// program's end waits for it (the thread is joined once every work queued has run).
void RunInBackground(std::function<void()> work);

// Waits until every work queued so far has run.
void WaitForBackgroundWork();

class BackgroundWork {
public:
    // Queues work on the thread (started at the program's first use); works run one after
    // another in the order handed.
    explicit BackgroundWork(std::function<void()> work);
    // Waits until the work has run (what it threw is dropped then: call wait() for it).
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    // Waits until the work has run; throws again what it threw.
    void wait();

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
        std::exception_ptr error;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vellumar
