#pragma once
// Measures how long a run takes to end after a stop request, for the stop tables.
// StopClock asks for the stop and notes the time; runStopping runs a run with a recording
// progress listener and asks for a stop once the run has reached a given step.
#include "fakes/RecordingProgress.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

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

struct StopOutcome {
    bool stopped = false;   // the run ended with RunStopped
    QStringList done;       // what the stop said was done
    QStringList steps;      // the steps the run reported
    qint64 latencyMs = -1;  // from the request to the end of the run; -1: never asked
};

// Runs run and asks for a stop 300 ms into the first step whose shown text contains
// stopAt, or 300 ms after the start when stopAt is empty.
inline StopOutcome runStopping(const std::function<void(Progress &)> &run, const QString &stopAt = {})
{
    RunControl::clearStop();
    StopClock clock;
    RecordingProgress progress;
    progress.onStep = [&](const QString &shown) {
        if (!stopAt.isEmpty() && shown.contains(stopAt) && !clock.requested())
            clock.requestAfter(300);
    };
    if (stopAt.isEmpty())
        clock.requestAfter(300);
    StopOutcome outcome;
    try {
        run(progress);
    } catch (const RunStopped &stop) {
        outcome.stopped = true;
        outcome.done = stop.done();
    }
    outcome.latencyMs = clock.ended();
    outcome.steps = progress.steps;
    RunControl::clearStop();
    return outcome;
}

} // namespace vellumar::test
