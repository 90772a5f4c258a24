#pragma once
// A stop request made after a time from a thread of its own, so that it reaches a wait of
// any kind: an event-loop wait, or a transfer waiting on its sockets alone, where no timer
// of the event loop runs.
#include "platform/RunControl.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vellumar::test {

class StopLater {
public:
    // Calls ask (RunControl::requestStop by default) ms from now, unless the object has gone
    // by then: the destructor cancels a request not yet made and waits for the thread.
    explicit StopLater(int ms, std::function<void()> ask = [] { RunControl::requestStop(); })
        : m_thread([this, ms, ask = std::move(ask)] {
              std::unique_lock lock(m_mutex);
              if (!m_cancel.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_cancelled; }))
                  ask();
          })
    {
    }
    ~StopLater()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_cancel.notify_all();
        m_thread.join();
    }
    StopLater(const StopLater &) = delete;
    StopLater &operator=(const StopLater &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_cancel;
    bool m_cancelled = false;
    std::thread m_thread; // last: starts once the rest is set
};

} // namespace vellumar::test
