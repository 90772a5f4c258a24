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
std::vector<const QString *> g_notes; // the texts of the notes alive, oldest first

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
    g_notes.push_back(&m_text);
}

StopNote::~StopNote()
{
    const std::lock_guard lock(g_notesMutex);
    g_notes.erase(std::find(g_notes.begin(), g_notes.end(), &m_text));
}

void StopNote::set(const QString &text)
{
    const std::lock_guard lock(g_notesMutex);
    m_text = text;
}

QStringList StopNote::current()
{
    const std::lock_guard lock(g_notesMutex);
    QStringList texts;
    for (const QString *text : g_notes)
        if (!text->isEmpty())
            texts.append(*text);
    return texts;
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
        for (const QString &text : StopNote::current())
            stop.addDone(text);
        throw stop;
    }
}

void sleepInEventLoop(int ms)
{
    RunControl::throwIfStopRequested();
    if (ms <= 0)
        return;
    throwIfStopped(waitInEventLoop([] { return false; }, ms));
}

} // namespace vellumar
