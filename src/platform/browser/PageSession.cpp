#include "platform/browser/PageSession.h"

#include "platform/Errors.h"
#include "platform/NetworkMessages.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "platform/browser/ChromiumProcess.h"
#include "platform/browser/DevToolsPipe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace vellumar {
namespace {

// How long Chromium may take to come up, and to end after it was asked to close.
constexpr int kStartMs = 60000;
constexpr int kEndMs = 3000;

QString cannotStart(const QString &why)
{
    return QCoreApplication::translate("Browser", "Chromium could not be started: %1").arg(why);
}

} // namespace

PageSession::PageSession(const Settings &settings, bool hidden)
{
    const ChromiumProcess::LaunchPlan launch = ChromiumProcess::plan(settings, hidden);
    m_headless = launch.headless;
    m_profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vellumar-browser-XXXXXX"));
    if (!m_profile->isValid())
        throw BrowserError(QCoreApplication::translate("Browser", "No private profile folder could be made for the browser: %1")
                               .arg(m_profile->errorString()));
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw BrowserError(cannotStart(QString::fromLocal8Bit(std::strerror(errno))));
    m_pipe = std::make_unique<DevToolsPipe>(pair[0]);
    m_pipe->setCallTimeoutMs(settings.browserCallTimeoutSeconds * 1000);
    try {
        const QStringList profile{QStringLiteral("--user-data-dir=") + m_profile->path()};
        m_process = std::make_unique<ChromiumProcess>(launch, profile, pair[1], errorLogPath());
        ::close(pair[1]);
        pair[1] = -1;
        m_pipe->setEventHandler([this](const QString &method, const QJsonObject &params, const QString &sessionId) {
            onEvent(method, params, sessionId);
        });
        open();
    } catch (...) {
        if (pair[1] >= 0)
            ::close(pair[1]);
        quit();
        throw;
    }
}

PageSession::~PageSession()
{
    try {
        quit();
    } catch (...) {
    }
}

void PageSession::open()
{
    QJsonObject target;
    try {
        target = m_pipe->call(QStringLiteral("Target.createTarget"), QJsonObject{{QStringLiteral("url"), QStringLiteral("about:blank")}},
                              {}, kStartMs);
    } catch (const ProtocolError &e) {
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(chromiumInstallHint())
                           + detailLine(e.protocolMessage()));
    } catch (const BrowserEnded &) {
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium ended as soon as it was started. %1")
                               .arg(chromiumInstallHint())
                           + lastErrorLine());
    } catch (const BrowserError &) {
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not come up within %1 seconds. %2")
                               .arg(kStartMs / 1000)
                               .arg(chromiumInstallHint()));
    }
    m_targetId = target.value(QStringLiteral("targetId")).toString();
    m_navigation.setMainFrame(m_targetId);
    QJsonObject attached;
    try {
        attached = m_pipe->call(QStringLiteral("Target.attachToTarget"),
                                QJsonObject{{QStringLiteral("targetId"), m_targetId}, {QStringLiteral("flatten"), true}});
    } catch (const ProtocolError &e) {
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(chromiumInstallHint())
                           + detailLine(e.protocolMessage()));
    }
    m_sessionId = attached.value(QStringLiteral("sessionId")).toString();
    if (m_targetId.isEmpty() || m_sessionId.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(chromiumInstallHint()));
    m_scripts = std::make_unique<ScriptRunner>(*m_pipe, m_sessionId);
    pageCall(QStringLiteral("Page.enable"), {});
}

QString PageSession::errorLogPath() const
{
    return m_profile->filePath(QStringLiteral("chromium-errors.log"));
}

QString PageSession::lastErrorLine() const
{
    // What Chromium said last before it ended, for the message's detail line.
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

pid_t PageSession::browserPid() const
{
    return m_process ? m_process->pid() : -1;
}

QString PageSession::profileFolder() const
{
    return m_profile ? m_profile->path() : QString();
}

void PageSession::onEvent(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    if (sessionId != m_sessionId || m_sessionId.isEmpty())
        return;
    if (m_navigation.onEvent(method, params))
        return;
    if (method == QLatin1String("Page.javascriptDialogOpening")) {
        // Alerts, confirmations and prompts are accepted, as a user clicking OK would (a
        // prompt with the text it offers).
        m_pipe->post(QStringLiteral("Page.handleJavaScriptDialog"),
                     QJsonObject{{QStringLiteral("accept"), true},
                                 {QStringLiteral("promptText"), params.value(QLatin1String("defaultPrompt")).toString()}},
                     m_sessionId);
    }
}

DevToolsPipe &PageSession::pipe()
{
    if (!isOpen())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser has been closed."));
    return *m_pipe;
}

QJsonObject PageSession::pageCall(const QString &method, const QJsonObject &params)
{
    return pipe().call(method, params, m_sessionId);
}

QJsonValue PageSession::execute(const QString &script, const QJsonArray &args, const QString &what, ScriptRunner::Mode mode)
{
    pipe();
    return m_scripts->execute(script, args, what, mode);
}

void PageSession::navigate(const QString &url)
{
    QString failure;
    try {
        failure = pageCall(QStringLiteral("Page.navigate"), QJsonObject{{QStringLiteral("url"), url}})
                      .value(QStringLiteral("errorText"))
                      .toString();
    } catch (const ProtocolError &e) {
        failure = e.protocolMessage();
    }
    // An HTTP error status (an error page of the browser's own when its body is empty) and
    // a navigation that another replaced are pages like any others.
    if (!failure.isEmpty() && failure != QLatin1String("net::ERR_HTTP_RESPONSE_CODE_FAILURE")
        && failure != QLatin1String("net::ERR_ABORTED"))
        throw BrowserError(describePageLoadFailure(url, failure));
}

void PageSession::reload()
{
    pageCall(QStringLiteral("Page.reload"), {});
}

QString PageSession::currentUrl()
{
    const QJsonObject history = pageCall(QStringLiteral("Page.getNavigationHistory"), {});
    const QJsonArray entries = history.value(QLatin1String("entries")).toArray();
    const int current = history.value(QLatin1String("currentIndex")).toInt(-1);
    return current >= 0 && current < entries.size()
               ? entries.at(current).toObject().value(QLatin1String("url")).toString()
               : QString();
}

void PageSession::setMinimised(bool minimised)
{
    DevToolsPipe &browser = pipe();
    const QJsonObject window =
        browser.call(QStringLiteral("Browser.getWindowForTarget"), QJsonObject{{QStringLiteral("targetId"), m_targetId}});
    browser.call(QStringLiteral("Browser.setWindowBounds"),
                 QJsonObject{{QStringLiteral("windowId"), window.value(QStringLiteral("windowId"))},
                             {QStringLiteral("bounds"),
                              QJsonObject{{QStringLiteral("windowState"),
                                           minimised ? QStringLiteral("minimized") : QStringLiteral("normal")}}}});
}

QString PageSession::beginAction()
{
    pipe().readArrived();
    return m_navigation.beginAction();
}

void PageSession::stampToken()
{
    const QString token = beginAction();
    execute(QStringLiteral("document.__vellumarToken = arguments[0];"), QJsonArray{token});
    m_navigation.actionEnded();
}

void PageSession::waitForEvent(quint64 seen, int ms)
{
    DevToolsPipe &browser = pipe();
    browser.waitUntil(ms, [this, seen] { return m_navigation.events().events > seen; });
    if (browser.closed())
        throw BrowserEnded(QCoreApplication::translate("Browser", "The browser has ended."));
}

void PageSession::quit()
{
    if (m_process) {
        // After a stop the browser is ended at once: its profile is private and goes anyway.
        if (!RunControl::stopRequested() && m_pipe && !m_pipe->closed()
            && m_pipe->post(QStringLiteral("Browser.close"))) {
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
    m_scripts.reset();
    m_pipe.reset();
    m_sessionId.clear();
    m_profile.reset(); // removes the profile folder
}

} // namespace vellumar
