#pragma once
// Measures how long a run takes to end after a stop request: request() asks for the stop
// and notes the time; ended() is the milliseconds since then.
#include "platform/RunControl.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vellumar::test {

class StopClock {
public:
    // Asks for a stop now.
    void request()
    {
        m_clock.start();
        RunControl::requestStop();
    }
    // Asks for a stop after ms, from the event loop of the wait in progress.
    void requestAfter(int ms) { QTimer::singleShot(ms, [this] { request(); }); }
    bool requested() const { return m_clock.isValid(); }
    qint64 ended() const { return m_clock.isValid() ? m_clock.elapsed() : -1; }

private:
    QElapsedTimer m_clock;
};

} // namespace vellumar::test
