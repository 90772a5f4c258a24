#pragma once
// Waiting without blocking the window, and stopping a run when the program closes.
#include <functional>

namespace vellumar {

// A stop request for the run in progress, made when the window closes during a run.
// Every wait checks it and ends the run with RunStopped.
class RunControl {
public:
    static void requestStop();
    static void clearStop();
    static bool stopRequested();
    // Throws RunStopped when a stop was requested.
    static void throwIfStopRequested();
};

enum class UserInput {
    Excluded, // the window repaints but takes no input (HTTP requests)
    Allowed,  // window events go through (page waits and pauses)
};

// Runs work on a worker thread while this thread's event loop goes on; returns when work
// has returned, rethrowing what it threw. Without a Qt application object it runs work
// directly.
void runOffThread(const std::function<void()> &work, UserInput input);

// Sleeps in the event loop for ms milliseconds on a timer (no spinning); window events
// are handled meanwhile. Throws RunStopped when a stop is requested during the sleep.
void sleepInEventLoop(int ms, UserInput input = UserInput::Allowed);

} // namespace vellumar
