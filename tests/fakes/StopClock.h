#pragma once
// Measures how long a run takes to end after a stop request, for the stop tables.
// StopClock asks for the stop and notes the time; runStopping runs a run with a recording
// progress listener and asks for a stop once the run has reached a given step;
// runStopTable runs a table of such runs and checks each.
#include "fakes/RecordingProgress.h"
#include "fakes/StopLater.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

namespace vellumar::test {

class StopClock {
public:
    // Asks for a stop now (from any thread).
    void request()
    {
        m_askedAt.store(now());
        RunControl::requestStop();
    }
    // Asks for a stop after ms, from a thread of its own (StopLater), so that it reaches a
    // wait of any kind. Once only.
    void requestAfter(int ms)
    {
        m_pending = true;
        m_later.emplace(ms, [this] { request(); });
    }
    // Drops a stop not yet asked for (before the request is cleared, so that none comes late).
    void cancel() { m_later.reset(); }
    bool requested() const { return m_pending || m_askedAt.load() >= 0; }
    // Milliseconds since the stop was asked for; -1 when it never was.
    qint64 ended() const
    {
        const qint64 at = m_askedAt.load();
        return at < 0 ? -1 : (now() - at) / 1000000;
    }

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::atomic<qint64> m_askedAt{-1};
    bool m_pending = false;
    std::optional<StopLater> m_later; // last: its thread goes first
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
    clock.cancel();
    outcome.steps = progress.steps;
    RunControl::clearStop();
    return outcome;
}

// One row of a stop table: a run that waits, where in it the stop is asked for (see
// runStopping), what the stop must say was done, and what the row changes in the settings.
struct StopRow {
    const char *wait;
    std::function<void(const Environment &)> run;
    QString stopAt;
    QStringList done;
    std::function<void(Settings &)> adjust = [](Settings &) {};
};

// How soon a stopped run must end: from the request (latencyMs) and from its start
// (totalMs, well short of the wait's own course).
struct StopBounds {
    qint64 latencyMs;
    qint64 totalMs;
};

// Runs each row with the settings (as the row adjusts them) and checks that it ended
// stopped, within the bounds, saying what the row says was done. Prints each latency.
inline void runStopTable(const std::vector<StopRow> &rows, const Settings &settings, StopBounds bounds)
{
    for (const StopRow &row : rows) {
        SCOPED_TRACE(row.wait);
        Settings adjusted = settings;
        row.adjust(adjusted);
        QElapsedTimer total;
        total.start();
        const StopOutcome outcome = runStopping([&](Progress &progress) {
            Environment env(adjusted);
            env.progress = &progress;
            row.run(env);
        }, row.stopAt);
        EXPECT_TRUE(outcome.stopped) << outcome.steps.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(outcome.done, row.done);
        EXPECT_GE(outcome.latencyMs, 0);
        EXPECT_LT(outcome.latencyMs, bounds.latencyMs);
        EXPECT_LT(total.elapsed(), bounds.totalMs); // the wait did not run its course
        std::cout << "stop latency, " << row.wait << ": " << outcome.latencyMs << " ms" << std::endl;
    }
}

} // namespace vellumar::test
