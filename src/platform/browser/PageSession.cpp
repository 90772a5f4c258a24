#include "platform/browser/PageSession.h"

#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "platform/browser/ChromiumInstance.h"
#include "platform/browser/DevToolsPipe.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace vellumar {
namespace {

// How long Chromium may take to come up.
constexpr int kStartMs = 60000;

} // namespace

PageSession::PageSession(const Settings &settings, bool hidden)
{
    const ChromiumProcess::LaunchPlan launch = ChromiumProcess::plan(settings, hidden);
    m_headless = launch.headless;
    m_browser = ChromiumInstance::forPage(launch);
    m_pipe = &m_browser->pipe();
    m_pipe->setCallTimeoutMs(settings.browserCallTimeoutSeconds * 1000);
    try {
        open();
    } catch (...) {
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
    QJsonObject page{{QStringLiteral("url"), QStringLiteral("about:blank")}};
    try {
        // In a shared browser nothing of an earlier page (cookies, storage, a login)
        // reaches this one: each page after the first has a context of its own. The first
        // has the browser's own, which no earlier page has used (the profile is new).
        if (m_browser->shared() && !m_browser->takeOwnContext()) {
            m_contextId = m_pipe->call(QStringLiteral("Target.createBrowserContext"), {}, {}, kStartMs)
                              .value(QStringLiteral("browserContextId"))
                              .toString();
            page.insert(QStringLiteral("browserContextId"), m_contextId);
        }
        m_targetId = m_pipe->call(QStringLiteral("Target.createTarget"), page, {}, kStartMs)
                         .value(QStringLiteral("targetId"))
                         .toString();
    } catch (const ProtocolError &e) {
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(chromiumInstallHint())
                           + detailLine(e.protocolMessage()));
    } catch (const BrowserEnded &) {
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium ended as soon as it was started. %1")
                               .arg(chromiumInstallHint())
                           + m_browser->lastErrorLine());
    } catch (const BrowserError &) {
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not come up within %1 seconds. %2")
                               .arg(kStartMs / 1000)
                               .arg(chromiumInstallHint()));
    }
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
    m_browser->addSession(m_sessionId, [this](const QString &method, const QJsonObject &params) { onEvent(method, params); });
    m_scripts = std::make_unique<ScriptRunner>(*m_pipe, m_sessionId);
    pageCall(QStringLiteral("Page.enable"), {});
}

pid_t PageSession::browserPid() const
{
    return m_browser ? m_browser->pid() : -1;
}

QString PageSession::profileFolder() const
{
    return m_browser ? m_browser->profileFolder() : QString();
}

void PageSession::onEvent(const QString &method, const QJsonObject &params)
{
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
    pipe().readArrived(); // the events so far belong to what came before
    m_navigation.beginNavigation();
    QString failure;
    try {
        const QJsonObject begun = pageCall(QStringLiteral("Page.navigate"), QJsonObject{{QStringLiteral("url"), url}});
        // A new document's navigation has a loader; one within the document has none.
        m_navigation.navigationStarted(begun.value(QStringLiteral("loaderId")).toString());
        failure = begun.value(QStringLiteral("errorText")).toString();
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
    if (!m_browser)
        return;
    m_browser->removeSession(m_sessionId);
    if (m_browser->shared()) {
        // The shared browser goes on for the next page; this page's context goes (with
        // its target, cookies and storage), or, in the browser's own context, its target
        // (no later page uses that context). After a stop the scope's end kills it all.
        if (m_browser->running() && !RunControl::stopRequested()) {
            try {
                if (!m_contextId.isEmpty())
                    m_pipe->call(QStringLiteral("Target.disposeBrowserContext"),
                                 QJsonObject{{QStringLiteral("browserContextId"), m_contextId}});
                else if (!m_targetId.isEmpty())
                    m_pipe->call(QStringLiteral("Target.closeTarget"), QJsonObject{{QStringLiteral("targetId"), m_targetId}});
            } catch (const BrowserError &) {
                // A browser that fails here is replaced for the next page.
            }
        }
    } else {
        m_browser->end();
    }
    m_scripts.reset();
    m_pipe = nullptr;
    m_browser.reset();
    m_sessionId.clear();
    m_contextId.clear();
    m_targetId.clear();
}

} // namespace vellumar
