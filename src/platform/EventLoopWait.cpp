#include "platform/EventLoopWait.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

namespace vellumar {
namespace {

struct Waiter {
    QEventLoop *loop;
    const std::function<bool()> *done;
    bool ended = false; // ended by this helper, not by the application quitting
    void end()
    {
        ended = true;
        loop->exit(0);
    }
};

// The waits running on this thread, outermost first.
thread_local std::vector<Waiter *> t_waiters;

} // namespace

WaitEnd waitInEventLoop(const std::function<bool()> &done, int ms, bool stoppable)
{
    if (done())
        return WaitEnd::Done;
    if (stoppable && RunControl::stopRequested())
        return WaitEnd::Stopped;
    if (ms == 0)
        return WaitEnd::TimedOut;
    QEventLoop loop;
    Waiter self{&loop, &done};
    t_waiters.push_back(&self);
    QTimer deadline;
    if (ms > 0) {
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&self] { self.end(); });
        deadline.start(ms);
    }
    std::optional<QSocketNotifier> stop;
    if (stoppable && RunControl::stopDescriptor() >= 0) {
        stop.emplace(RunControl::stopDescriptor(), QSocketNotifier::Read);
        // The descriptor stays readable until the request is cleared.
        QObject::connect(&*stop, &QSocketNotifier::activated, &loop, [&] {
            stop->setEnabled(false);
            self.end();
        });
    }
    loop.exec();
    t_waiters.erase(std::find(t_waiters.begin(), t_waiters.end(), &self));
    if (done())
        return WaitEnd::Done;
    if (stoppable && RunControl::stopRequested())
        return WaitEnd::Stopped;
    return self.ended ? WaitEnd::TimedOut : WaitEnd::Quitting;
}

void wakeWaiters()
{
    // A copy: ending a wait does not return into this loop before this call has returned.
    const std::vector<Waiter *> waiters = t_waiters;
    for (Waiter *w : waiters)
        if (!w->ended && (*w->done)())
            w->end();
}

void throwIfStopped(WaitEnd end)
{
    if (end == WaitEnd::Quitting) {
        RunStopped stop(QStringLiteral("The program is ending."));
        StopNote::addCurrentTo(stop);
        throw stop;
    }
    if (end == WaitEnd::Stopped)
        RunControl::throwIfStopRequested();
}

} // namespace vellumar
