#include "platform/BackgroundWork.h"

#include "platform/JobThread.h"

#include <utility>

namespace vellumar {
namespace {

// The one thread, made at the first work and joined when the program ends (each work has
// been waited for by then: BackgroundWork waits in its destructor).
JobThread &worker()
{
    static JobThread thread("vellumar-aside");
    return thread;
}

} // namespace

void RunInBackground(std::function<void()> work) { worker().post(std::move(work)); }

void WaitForBackgroundWork()
{
    BackgroundWork([] {}).wait(); // runs after every work queued before it
}

BackgroundWork::BackgroundWork(std::function<void()> work) : m_state(std::make_shared<State>())
{
    worker().post([state = m_state, work = std::move(work)] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(state->mutex);
            state->error = error;
            state->done = true;
        }
        state->ran.notify_all();
    });
}

BackgroundWork::~BackgroundWork()
{
    std::unique_lock lock(m_state->mutex);
    m_state->ran.wait(lock, [this] { return m_state->done; });
}

void BackgroundWork::wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->ran.wait(lock, [this] { return m_state->done; });
    if (m_state->error)
        std::rethrow_exception(std::exchange(m_state->error, nullptr));
}

} // namespace vellumar
