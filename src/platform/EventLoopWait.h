#pragma once
// The one way the program waits (but for the HTTP transfers of a thread that serves no
// windows, which wait on their sockets: platform/http/CurlTransfer.h): in the calling
// thread's event loop, until a condition holds, a time passes, a stop is requested or
// the application is quitting. Window events and socket notifiers are handled meanwhile; nothing spins (a QEventLoop whose
// application was asked to quit returns at once, again and again: that ends the wait).
#include <functional>

namespace vellumar {

enum class WaitEnd { Done, TimedOut, Stopped, Quitting };

// Runs the event loop until done() holds, ms milliseconds pass (ms < 0: no limit), a stop
// is requested (when stoppable) or the application is quitting. done() is checked at the
// start and whenever wakeWaiters() is called; whoever can make it true calls that. Needs
// a QCoreApplication.
WaitEnd waitInEventLoop(const std::function<bool()> &done, int ms, bool stoppable = true);

// Checks again the condition of every wait running on this thread, nested ones included,
// and ends each whose condition holds.
void wakeWaiters();

// Throws RunStopped when the wait ended for a stop or because the program is quitting.
void throwIfStopped(WaitEnd end);

} // namespace vellumar
