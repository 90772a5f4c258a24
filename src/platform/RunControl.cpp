#include "platform/RunControl.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace vellumar {
namespace {

std::atomic_bool g_stopRequested{false};

QEventLoop::ProcessEventsFlags flagsFor(UserInput input)
{
    return input == UserInput::Excluded ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

} // namespace

void RunControl::requestStop() { g_stopRequested = true; }
void RunControl::clearStop() { g_stopRequested = false; }
bool RunControl::stopRequested() { return g_stopRequested; }

void RunControl::throwIfStopRequested()
{
    if (g_stopRequested)
        throw RunStopped(QStringLiteral("The run was stopped because the program is closing."));
}

void runOffThread(const std::function<void()> &work, UserInput input)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(flagsFor(input));
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void sleepInEventLoop(int ms, UserInput input)
{
    RunControl::throwIfStopRequested();
    if (ms <= 0)
        return;
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // A stop request ends a long pause within a tenth of a second.
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&loop] {
        if (RunControl::stopRequested())
            loop.quit();
    });
    stopCheck.start(100);
    loop.exec(flagsFor(input));
    RunControl::throwIfStopRequested();
}

} // namespace vellumar
