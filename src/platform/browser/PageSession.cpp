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
#include <QUrl>
#include <utility>

namespace vellumar {
namespace {

// How long Chromium may take to come up.
constexpr int kStartMs = 60000;

} // namespace

PageSession::PageSession(const Settings &settings, bool hidden, const QString &firstUrl)
{
    const ChromiumProcess::LaunchPlan launch = ChromiumProcess::plan(settings, hidden);
    m_headless = launch.headless;
    m_browser = ChromiumInstance::forPage(launch);
    m_pipe = &m_browser->pipe();
    m_pipe->setCallTimeoutMs(settings.browserCallTimeoutSeconds * 1000);
    try {
        open(firstUrl);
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

namespace {

bool isWebAddress(const QString &url)
{
    const QUrl u(url);
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}

[[noreturn]] void noPage(const ProtocolError &e)
{
    throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(chromiumInstallHint())
                       + detailLine(e.protocolMessage()));
}

} // namespace

void PageSession::open(const QString &firstUrl)
{
    QJsonObject page{{QStringLiteral("url"), QStringLiteral("about:blank")}};
    bool held = false; // the page is attached as it is made, and waits to be resumed
    try {
        // In a shared browser nothing of an earlier page (cookies, storage, a login)
        // reaches this one: each page after the first has a context of its own. The first
        // has the browser's own, which no earlier page has used (the profile is new).
        if (m_browser->shared() && !m_browser->takeOwnContext()) {
            m_contextId = m_browser->newContext(kStartMs);
            page.insert(QStringLiteral("browserContextId"), m_contextId);
        }
        held = m_browser->beginPage(kStartMs);
        // Made at its first address, the page's first document is that page rather than a
        // blank one first: held until its events are on, it loses none of them.
        if (held && isWebAddress(firstUrl))
            page.insert(QStringLiteral("url"), firstUrl);
        try {
            m_targetId = m_pipe->call(QStringLiteral("Target.createTarget"), page, {}, kStartMs)
                             .value(QStringLiteral("targetId"))
                             .toString();
        } catch (...) {
            m_browser->takePage({});
            throw;
        }
    } catch (const ProtocolError &e) {
        noPage(e);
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
    if (held)
        m_sessionId = m_browser->takePage(m_targetId);
    if (m_sessionId.isEmpty()) {
        held = false;
        try {
            m_sessionId = m_pipe->call(QStringLiteral("Target.attachToTarget"),
                                       QJsonObject{{QStringLiteral("targetId"), m_targetId}, {QStringLiteral("flatten"), true}})
                              .value(QStringLiteral("sessionId"))
                              .toString();
        } catch (const ProtocolError &e) {
            noPage(e);
        }
    }
    if (m_targetId.isEmpty() || m_sessionId.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(chromiumInstallHint()));
    m_browser->addSession(m_sessionId, [this](const QString &method, const QJsonObject &params) { onEvent(method, params); });
    m_scripts = std::make_unique<ScriptRunner>(*m_pipe, m_sessionId);
    if (!held) {
        pageCall(QStringLiteral("Page.enable"), {});
        m_browser->makeContextAhead();
        return;
    }
    if (isWebAddress(firstUrl)) { // the page was made there
        m_firstUrl = firstUrl;
        m_navigation.beginNavigation();
        m_navigation.awaitFirstNavigation();
    }
    // The page's events on, then it goes on. Its first document may have come before its
    // events were on: the frame tree tells.
    const QList<QJsonObject> replies =
        m_pipe->callTogether({{QStringLiteral("Page.enable"), {}, m_sessionId},
                              {QStringLiteral("Runtime.runIfWaitingForDebugger"), {}, m_sessionId},
                              {QStringLiteral("Page.getFrameTree"), {}, m_sessionId}});
    const QJsonObject frame =
        replies.constLast().value(QLatin1String("frameTree")).toObject().value(QLatin1String("frame")).toObject();
    if (!m_firstUrl.isEmpty())
        m_navigation.documentFound(frame.value(QLatin1String("loaderId")).toString(),
                                   frame.value(QLatin1String("url")).toString(), frame.contains(QLatin1String("unreachableUrl")));
    // In a shared browser the next page's context is made while this page loads.
    m_browser->makeContextAhead();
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

bool PageSession::firstNavigationCommitted()
{
    // Page.navigate would answer once the page's new document has come (or none will).
    const PageEvents &events = m_navigation.events();
    const qint64 began = m_navigation.actionBeganAt();
    const auto settled = [&] {
        return m_navigation.awaitedDocumentCommitted() || (events.lastStartedAt >= began && !events.pending);
    };
    DevToolsPipe &browser = pipe();
    if (!browser.waitUntil(browser.callTimeoutMs(), settled)) {
        if (browser.closed())
            throw DevToolsPipe::ended();
        throw DevToolsPipe::noAnswer(browser.callTimeoutMs());
    }
    return !(m_navigation.awaitedDocumentCommitted() && m_navigation.documentFailed());
}

void PageSession::navigate(const QString &url)
{
    // The page made at this address: its navigation is under way. When it ended on the
    // browser's error page, the address is asked for again, to learn why it failed.
    if (!m_firstUrl.isEmpty() && std::exchange(m_firstUrl, {}) == url && firstNavigationCommitted())
        return;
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
        throw DevToolsPipe::ended();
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
            // Not waited for: the next page, in a context of its own, need not wait for
            // this one to go. A browser that fails here is replaced for the next page.
            if (!m_contextId.isEmpty())
                m_pipe->post(QStringLiteral("Target.disposeBrowserContext"),
                             QJsonObject{{QStringLiteral("browserContextId"), m_contextId}});
            else if (!m_targetId.isEmpty())
                m_pipe->post(QStringLiteral("Target.closeTarget"), QJsonObject{{QStringLiteral("targetId"), m_targetId}});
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
