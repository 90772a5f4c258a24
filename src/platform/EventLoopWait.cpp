#include "platform/EventLoopWait.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

namespace vellumar {
namespace {

struct Waiter {
    QEventLoop *loop;
    const std::function<bool()> *done;
    bool stoppable;
    bool ended = false; // ended by this helper, not by the application quitting
    void end()
    {
        ended = true;
        loop->exit(0);
    }
};

// The waits running on this thread, outermost first.
thread_local std::vector<Waiter *> t_waiters;

// The thread's watch on the stop descriptor, made at its first stoppable wait and kept, so
// that a wait registers no notifier of its own (each registration wakes the event loop
// once more). It ends every stoppable wait when a stop is requested; it is then disabled,
// since the descriptor stays readable until the request is cleared, and enabled again by
// the next stoppable wait.
thread_local std::unique_ptr<QSocketNotifier> t_stopWatch;

void dropMainThreadStopWatch() { t_stopWatch.reset(); }

void onStopRequested()
{
    t_stopWatch->setEnabled(false);
    const std::vector<Waiter *> waiters = t_waiters; // ending a wait does not return into this loop
    for (Waiter *w : waiters)
        if (w->stoppable && !w->ended)
            w->end();
}

void watchStopDescriptor()
{
    if (RunControl::stopDescriptor() < 0)
        return;
    if (!t_stopWatch) {
        t_stopWatch = std::make_unique<QSocketNotifier>(RunControl::stopDescriptor(), QSocketNotifier::Read);
        QObject::connect(t_stopWatch.get(), &QSocketNotifier::activated, [] { onStopRequested(); });
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            qAddPostRoutine(dropMainThreadStopWatch); // while the event dispatcher is still there
        return;
    }
    t_stopWatch->setEnabled(true); // no change, and no wake-up, when it already is
}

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
    Waiter self{&loop, &done, stoppable};
    if (stoppable)
        watchStopDescriptor();
    t_waiters.push_back(&self);
    QTimer deadline;
    if (ms > 0) {
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&self] { self.end(); });
        deadline.start(ms);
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
