#pragma once
// Waiting without blocking the window, and stopping a run at its next wait: the editor's
// close box, the progress window's 中止 and the command line's SIGINT/SIGTERM all make
// the same stop request.
#include "platform/Errors.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QEventLoop;
class QSocketNotifier;

namespace vellumar {

// The stop request for the run in progress. Every wait (an HTTP transfer, a browser
// command, a page wait, a pause, a browser start) watches it and ends the run with
// RunStopped at once, not at its next check.
class RunControl {
public:
    // Async-signal-safe: sets a flag and signals an event descriptor, nothing else, so a
    // signal handler may call it; any thread may.
    static void requestStop();
    static void clearStop();
    static bool stopRequested();
    // Throws RunStopped when a stop was requested.
    static void throwIfStopRequested();
    // A descriptor that is readable while a stop is requested, for poll() in a wait.
    static int stopDescriptor();
};

// Quits loop as soon as a stop is requested, while the object lives (on the loop's thread).
class StopWatcher {
public:
    explicit StopWatcher(QEventLoop &loop);
    ~StopWatcher();
    StopWatcher(const StopWatcher &) = delete;
    StopWatcher &operator=(const StopWatcher &) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// What a run has done that a stop must tell the user (a draft left on the blog, an
// article already posted). A note counts while its object lives and holds a text or a
// fact; every RunStopped thrown meanwhile carries the notes alive, oldest first (a fact
// as a fact and its text).
class StopNote {
public:
    StopNote();
    ~StopNote();
    StopNote(const StopNote &) = delete;
    StopNote &operator=(const StopNote &) = delete;
    void set(const QString &text);
    void set(const BlogOutcome &outcome);
    void clear();

    // The texts of the notes alive now.
    static QStringList current();
    // Adds the notes alive now to stop.
    static void addCurrentTo(RunStopped &stop);

private:
    struct Held {
        QString text;
        std::optional<BlogOutcome> outcome;
    };
    Held m_held;
};

// For a stop caught while a request was in flight: note now tells outcome, and stop is
// thrown again carrying the notes alive (note's new outcome in place of what it held).
[[noreturn]] void throwStopWith(const RunStopped &stop, StopNote &note, const BlogOutcome &outcome);

// Sleeps in the event loop for ms milliseconds on a timer (no spinning); window events
// are handled meanwhile. Throws RunStopped at once when a stop is requested.
void sleepInEventLoop(int ms);

} // namespace vellumar
