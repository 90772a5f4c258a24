#include "platform/BackgroundWork.h"

#include <deque>
#include <utility>
#include <thread>

namespace vellumar {
namespace {

// The one thread, made at the first work and joined when the program ends (each work has
// been waited for by then: BackgroundWork waits in its destructor).
class Worker {
public:
    static Worker &instance()
    {
        static Worker worker;
        return worker;
    }

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    Worker() : m_thread([this] { run(); }) {}

    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job(); // never throws: BackgroundWork keeps what its work threw
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is set
};

} // namespace

BackgroundWork::BackgroundWork(std::function<void()> work) : m_state(std::make_shared<State>())
{
    Worker::instance().post([state = m_state, work = std::move(work)] {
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
