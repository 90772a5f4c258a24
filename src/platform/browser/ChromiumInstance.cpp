#include "platform/browser/ChromiumInstance.h"

#include "platform/BackgroundWork.h"
#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "platform/RunControl.h"
#include "platform/StaleBrowserProfiles.h"
#include "platform/browser/DevToolsPipe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace vellumar {
namespace {

// How long Chromium may take to end after it was asked to close.
constexpr int kEndMs = 3000;
// How long the browser may take to tell a page it has made, once it has answered.
constexpr int kSetUpMs = 10000;

thread_local SharedBrowserScope *t_scope = nullptr;
std::atomic_int g_started{0};

QString cannotStart(const QString &why)
{
    return QCoreApplication::translate("Browser", "Chromium could not be started: %1").arg(why);
}

} // namespace

ChromiumInstance::ChromiumInstance(const ChromiumProcess::LaunchPlan &plan) : m_plan(plan)
{
    // Named after this process, so that a later run removes it if this one is killed
    // before it can (StaleBrowserProfiles.h).
    m_profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + BrowserProfilePrefix()
                                                + QStringLiteral("XXXXXX"));
    if (!m_profile->isValid())
        throw BrowserError(QCoreApplication::translate("Browser", "No private profile folder could be made for the browser: %1")
                               .arg(m_profile->errorString()));
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw BrowserError(cannotStart(QString::fromLocal8Bit(std::strerror(errno))));
    m_pipe = std::make_unique<DevToolsPipe>(pair[0]);
    try {
        // The private profile, and Chromium's crash reports inside it (they may hold what
        // the pages held), so that they go with the profile.
        const QStringList profile{QStringLiteral("--user-data-dir=") + m_profile->path(),
                                  QStringLiteral("--crash-dumps-dir=") + m_profile->path() + QStringLiteral("/crash-reports")};
        m_process = std::make_unique<ChromiumProcess>(plan, profile, pair[1], errorLogPath());
    } catch (...) {
        ::close(pair[1]);
        throw;
    }
    ::close(pair[1]);
    ++g_started;
    m_pipe->setEventHandler([this](const QString &method, const QJsonObject &params, const QString &sessionId) {
        if (sessionId.isEmpty()) {
            onBrowserEvent(method, params);
            return;
        }
        const auto session = m_sessions.find(sessionId);
        if (session != m_sessions.end())
            session->second(method, params);
    });
}

bool ChromiumInstance::beginPage(int timeoutMs)
{
    if (!m_attachesPages) {
        // Only pages: a page's service worker is not held.
        try {
            m_pipe->call(QStringLiteral("Target.setAutoAttach"),
                         QJsonObject{{QStringLiteral("autoAttach"), true},
                                     {QStringLiteral("waitForDebuggerOnStart"), true},
                                     {QStringLiteral("flatten"), true},
                                     {QStringLiteral("filter"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("page")}}}}},
                         {}, timeoutMs);
            m_attachesPages = true;
        } catch (const ProtocolError &) {
            m_attachesPages = false;
        }
    }
    m_pageBegun = *m_attachesPages;
    for (const auto &made : std::exchange(m_madePages, {}))
        letGo(made.second);
    return *m_attachesPages;
}

QString ChromiumInstance::newContext(int timeoutMs)
{
    if (QString context = std::exchange(m_contextMade, {}); !context.isEmpty())
        return context;
    return m_pipe->call(QStringLiteral("Target.createBrowserContext"), {}, {}, timeoutMs)
        .value(QLatin1String("browserContextId"))
        .toString();
}

bool ChromiumInstance::stillUp()
{
    // An answer now tells: the reply to the context made ahead when it is still to come,
    // else a browser command that costs next to nothing.
    try {
        m_pipe->readArrived();
        const std::optional<int> ahead = std::exchange(m_contextAhead, std::nullopt);
        const bool answerToCome = ahead && !m_pipe->answered(*ahead);
        if (ahead)
            m_contextMade = m_pipe->finishCall(*ahead).value(QLatin1String("browserContextId")).toString();
        if (!answerToCome)
            m_pipe->call(QStringLiteral("Browser.getVersion"));
    } catch (const BrowserEnded &) {
        return false;
    } catch (const ProtocolError &) {
        // It answered. The next page asks for its context itself.
    }
    return running();
}

void ChromiumInstance::makeContextAhead()
{
    if (m_shared && !m_contextAhead && running())
        m_contextAhead = m_pipe->startCall({QStringLiteral("Target.createBrowserContext"), {}, {}});
}

QString ChromiumInstance::takePage(const QString &targetId)
{
    if (!m_pageBegun)
        return QString();
    if (!targetId.isEmpty())
        m_pipe->waitUntil(kSetUpMs, [&] { return m_madePages.count(targetId) > 0; });
    m_pageBegun = false;
    QString session;
    for (const auto &made : std::exchange(m_madePages, {})) {
        if (made.first == targetId)
            session = made.second;
        else
            letGo(made.second);
    }
    return session;
}

void ChromiumInstance::onBrowserEvent(const QString &method, const QJsonObject &params)
{
    if (method != QLatin1String("Target.attachedToTarget"))
        return;
    const QString sessionId = params.value(QLatin1String("sessionId")).toString();
    const QString targetId = params.value(QLatin1String("targetInfo")).toObject().value(QLatin1String("targetId")).toString();
    if (m_pageBegun)
        m_madePages[targetId] = sessionId;
    else
        letGo(sessionId); // a page that the page opened (a popup): it goes its own way
}

void ChromiumInstance::letGo(const QString &sessionId)
{
    m_pipe->post(QStringLiteral("Runtime.runIfWaitingForDebugger"), {}, sessionId);
    m_pipe->post(QStringLiteral("Target.detachFromTarget"), QJsonObject{{QStringLiteral("sessionId"), sessionId}});
}

ChromiumInstance::~ChromiumInstance()
{
    try {
        end();
    } catch (...) {
    }
}

std::shared_ptr<ChromiumInstance> ChromiumInstance::forPage(const ChromiumProcess::LaunchPlan &plan)
{
    if (!t_scope)
        return std::make_shared<ChromiumInstance>(plan);
    const QStringList key = QStringList{plan.chromium} + plan.arguments;
    std::shared_ptr<ChromiumInstance> &instance = t_scope->m_instances[key];
    if (!instance || !instance->running() || !instance->stillUp()) {
        instance.reset(); // a browser that has ended (a crash) makes way for a fresh one
        instance = std::make_shared<ChromiumInstance>(plan);
        instance->m_shared = true;
        ++t_scope->m_started;
    }
    return instance;
}

int ChromiumInstance::startedInProcess()
{
    return g_started.load();
}

bool ChromiumInstance::running() const
{
    return m_process && m_pipe && !m_pipe->closed() && !m_process->ended();
}

pid_t ChromiumInstance::pid() const
{
    return m_process ? m_process->pid() : -1;
}

QString ChromiumInstance::profileFolder() const
{
    return m_profile ? m_profile->path() : QString();
}

QString ChromiumInstance::errorLogPath() const
{
    return m_profile->filePath(QStringLiteral("chromium-errors.log"));
}

QString ChromiumInstance::lastErrorLine() const
{
    if (!m_profile)
        return QString();
    QFile log(errorLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    if (log.size() > 4096)
        log.seek(log.size() - 4096);
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (!lines.at(i).trimmed().isEmpty())
            return detailLine(lines.at(i).trimmed());
    return QString();
}

void ChromiumInstance::addSession(const QString &sessionId, EventHandler handler)
{
    m_sessions[sessionId] = std::move(handler);
}

void ChromiumInstance::removeSession(const QString &sessionId)
{
    m_sessions.erase(sessionId);
}

void ChromiumInstance::end()
{
    if (const std::optional<int> ahead = std::exchange(m_contextAhead, std::nullopt); ahead && m_pipe)
        m_pipe->dropCall(*ahead); // the context goes with the browser
    if (m_process) {
        // After a stop the browser is ended at once: its profile is private and goes anyway.
        if (!RunControl::stopRequested() && m_pipe && !m_pipe->closed() && m_pipe->post(QStringLiteral("Browser.close"))) {
            try {
                m_process->waitForEnd(kEndMs);
            } catch (const RunStopped &) {
                // The program is quitting: the kill below ends the browser.
            }
        }
        m_pipe.reset(); // a browser still running ends by itself on this
        m_process->kill();
        m_process.reset();
    }
    m_pipe.reset();
    m_sessions.clear();
    // The profile folder is removed on the background thread: the browser has ended, so
    // nothing writes to it any more, and nobody need wait for its files to go (the
    // program's end does; a profile left by a killed program goes at the next start).
    if (m_profile)
        RunInBackground([profile = std::shared_ptr<QTemporaryDir>(std::move(m_profile))]() mutable { profile.reset(); });
}

SharedBrowserScope::SharedBrowserScope() : m_outer(t_scope)
{
    t_scope = this;
}

SharedBrowserScope::~SharedBrowserScope()
{
    t_scope = m_outer;
    m_instances.clear(); // the last owner ends each browser
}

} // namespace vellumar
