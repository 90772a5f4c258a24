#include "platform/RunControl.h"

#include "platform/Errors.h"
#include "platform/EventLoopWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vellumar {
namespace {

std::atomic_bool g_stopRequested{false};

// Made before main runs, so that requestStop never has to create it (a signal handler
// may call it).
const int g_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

std::mutex g_notesMutex;
std::vector<const void *> g_notes; // the notes alive (their held parts), oldest first

} // namespace

StopWatcher::StopWatcher(QEventLoop &loop)
{
    if (g_stopFd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_stopFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &loop, [this, &loop] {
        // The descriptor stays readable until the request is cleared.
        m_notifier->setEnabled(false);
        loop.quit();
    });
}

StopWatcher::~StopWatcher() = default;

StopNote::StopNote()
{
    const std::lock_guard lock(g_notesMutex);
    g_notes.push_back(&m_held);
}

StopNote::~StopNote()
{
    const std::lock_guard lock(g_notesMutex);
    g_notes.erase(std::find(g_notes.begin(), g_notes.end(), &m_held));
}

void StopNote::set(const QString &text)
{
    const std::lock_guard lock(g_notesMutex);
    m_held = {text, std::nullopt};
}

void StopNote::set(const BlogOutcome &outcome)
{
    const std::lock_guard lock(g_notesMutex);
    m_held = {outcome.text, outcome};
}

void StopNote::clear()
{
    const std::lock_guard lock(g_notesMutex);
    m_held = {};
}

QStringList StopNote::current()
{
    const std::lock_guard lock(g_notesMutex);
    QStringList texts;
    for (const void *note : g_notes) {
        const auto *held = static_cast<const Held *>(note);
        if (!held->text.isEmpty())
            texts.append(held->text);
    }
    return texts;
}

void StopNote::addCurrentTo(RunStopped &stop)
{
    const std::lock_guard lock(g_notesMutex);
    for (const void *note : g_notes) {
        const auto *held = static_cast<const Held *>(note);
        if (held->outcome)
            stop.addDone(*held->outcome);
        else if (!held->text.isEmpty())
            stop.addDone(held->text);
    }
}

void RunControl::requestStop()
{
    g_stopRequested.store(true);
    if (g_stopFd >= 0) {
        const std::uint64_t one = 1;
        const int saved = errno;
        [[maybe_unused]] const ssize_t n = ::write(g_stopFd, &one, sizeof one);
        errno = saved;
    }
}

void RunControl::clearStop()
{
    g_stopRequested.store(false);
    if (g_stopFd >= 0) {
        std::uint64_t value = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_stopFd, &value, sizeof value);
    }
}

bool RunControl::stopRequested() { return g_stopRequested.load(); }

int RunControl::stopDescriptor() { return g_stopFd; }

void RunControl::throwIfStopRequested()
{
    if (g_stopRequested) {
        RunStopped stop(QStringLiteral("The run was stopped."));
        StopNote::addCurrentTo(stop);
        throw stop;
    }
}

void throwStopWith(const RunStopped &stop, StopNote &note, const BlogOutcome &outcome)
{
    note.set(outcome);
    RunStopped told(stop.message());
    StopNote::addCurrentTo(told);
    throw told;
}

void sleepInEventLoop(int ms)
{
    RunControl::throwIfStopRequested();
    if (ms <= 0)
        return;
    throwIfStopped(waitInEventLoop([] { return false; }, ms));
}

} // namespace vellumar
