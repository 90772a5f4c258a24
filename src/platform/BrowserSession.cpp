#include "platform/BrowserSession.h"

#include "platform/ChromiumSandbox.h"
#include "platform/DevToolsPipe.h"
#include "platform/Errors.h"
#include "platform/InstalledChromium.h"
#include "platform/NetworkMessages.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "platform/StaleBrowserProfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace vellumar {
namespace {

const char kElementKey[] = "element-6066-11e4-a52e-4f735466cecf";
// Thrown in the page for an element argument that is no longer in its document.
const char kStaleMarker[] = "vellumar:stale-element";
// How long Chromium may take to come up.
constexpr int kStartMs = 60000;
// The pause before a script the page was being replaced under runs again.
constexpr int kRetryMs = 50;
constexpr int kQueryAttempts = 60;

// Microseconds: a navigation a script asked for and the action that follows its reply
// often fall within one millisecond.
qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

QString installHint()
{
    return QCoreApplication::translate("Browser", "Install the Debian package chromium (apt install chromium).");
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString findChromium(const QString &configured)
{
    if (!configured.isEmpty()) {
        if (isExecutableFile(configured))
            return configured;
        throw BrowserError(QCoreApplication::translate("Browser", "%1 was not found at \"%2\" (setting %3). %4")
                               .arg(QStringLiteral("Chromium"), configured, QStringLiteral("browser/chromium"), installHint()));
    }
    const QString found = installedChromium();
    if (!found.isEmpty())
        return found;
    throw BrowserError(QCoreApplication::translate("Browser", "%1 was not found on this computer. %2")
                           .arg(QStringLiteral("Chromium"), installHint()));
}

// The private profile, and Chromium's crash reports inside it (they may hold what the
// pages held), so that they go with the profile.
QStringList profileArguments(const QString &profile)
{
    return {QStringLiteral("--user-data-dir=") + profile,
            QStringLiteral("--crash-dumps-dir=") + profile + QStringLiteral("/crash-reports")};
}

QString firstLine(const QString &message)
{
    const qsizetype end = message.indexOf(QLatin1Char('\n'));
    return end < 0 ? message : message.left(end);
}

bool contains(const QString &text, const char *marker)
{
    return text.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

// The page's document went away while the script ran.
bool isContextDestroyed(const QString &error)
{
    return contains(error, "Execution context was destroyed") || contains(error, "Inspected target navigated");
}

// The script found no document to run in: the page is between two.
bool isContextMissing(const QString &error)
{
    return contains(error, "Cannot find default execution context") || contains(error, "Cannot find context with specified id");
}

// An element argument whose document has gone.
bool isObjectGone(const QString &error)
{
    return contains(error, "Could not find object with given id") || contains(error, "Cannot find context with specified id");
}

} // namespace

QJsonValue BrowserSession::elementArg(const QString &reference)
{
    QJsonObject o;
    o.insert(QLatin1String(kElementKey), reference);
    return o;
}

QString BrowserSession::referenceOf(const QJsonValue &value)
{
    return value.toObject().value(QLatin1String(kElementKey)).toString();
}

BrowserSession::LaunchPlan BrowserSession::plan(const Settings &settings, bool hidden)
{
    LaunchPlan p;
    p.chromium = findChromium(settings.chromiumPath);
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    p.headless = hidden || settings.headless == Settings::Headless::Always || noDisplay;
    // A fresh profile that asks nothing (no first-run page, no keyring, no repost prompt,
    // no popup blocking), talks to no service, and runs its pages at full speed even in
    // a minimised window.
    p.arguments = QStringList{QStringLiteral("--no-first-run"),
                              QStringLiteral("--no-default-browser-check"),
                              QStringLiteral("--no-startup-window"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"),
                              QStringLiteral("--disable-sync"),
                              QStringLiteral("--disable-default-apps"),
                              QStringLiteral("--disable-client-side-phishing-detection"),
                              QStringLiteral("--disable-hang-monitor"),
                              QStringLiteral("--disable-popup-blocking"),
                              QStringLiteral("--disable-prompt-on-repost"),
                              QStringLiteral("--disable-background-timer-throttling"),
                              QStringLiteral("--disable-backgrounding-occluded-windows"),
                              QStringLiteral("--disable-renderer-backgrounding"),
                              QStringLiteral("--password-store=basic"),
                              QStringLiteral("--enable-automation")};
    if (p.headless)
        p.arguments << QStringLiteral("--headless=new");
    if (::geteuid() == 0)
        p.arguments << QStringLiteral("--no-sandbox");
    // Lets the tests keep every page on loopback.
    if (!settings.hostResolverRules.isEmpty())
        p.arguments << QStringLiteral("--host-resolver-rules=") + settings.hostResolverRules;
    return p;
}

BrowserSession::BrowserSession(const Settings &settings, bool hidden)
{
    const LaunchPlan launch = plan(settings, hidden);
    m_headless = launch.headless;
    // Without a usable sandbox Chromium ends at once, saying why only on its error
    // output: say it here.
    if (::geteuid() != 0) {
        const QString problem = chromiumSandboxProblem(launch.chromium);
        if (!problem.isEmpty())
            throw BrowserError(problem);
    }
    // Named after this process, so that a later run removes it if this one is killed
    // before it can (StaleBrowserProfiles.h).
    m_profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + BrowserProfilePrefix()
                                                + QStringLiteral("XXXXXX"));
    if (!m_profile->isValid())
        throw BrowserError(QCoreApplication::translate("Browser", "No private profile folder could be made for the browser: %1")
                               .arg(m_profile->errorString()));
    try {
        m_pipe = std::make_unique<DevToolsPipe>(launch.chromium,
                                                launch.arguments + profileArguments(m_profile->path()),
                                                errorLogPath());
        m_pipe->setEventHandler([this](const QString &method, const QJsonObject &params, const QString &sessionId) {
            onEvent(method, params, sessionId);
        });
        open();
    } catch (...) {
        quit();
        throw;
    }
}

BrowserSession::~BrowserSession()
{
    try {
        quit();
    } catch (...) {
    }
}

void BrowserSession::open()
{
    DevToolsPipe::Reply target;
    try {
        target = m_pipe->call(QStringLiteral("Target.createTarget"), QJsonObject{{QStringLiteral("url"), QStringLiteral("about:blank")}},
                              {}, kStartMs);
    } catch (const BrowserError &) {
        if (m_pipe->closed())
            throw BrowserError(QCoreApplication::translate("Browser", "Chromium ended as soon as it was started. %1").arg(installHint())
                               + lastErrorLine());
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not come up within %1 seconds. %2")
                               .arg(kStartMs / 1000)
                               .arg(installHint()));
    }
    m_targetId = target.result.value(QStringLiteral("targetId")).toString();
    if (!target.error.isEmpty() || m_targetId.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(installHint())
                           + detailLine(target.error));
    const DevToolsPipe::Reply attached = m_pipe->call(
        QStringLiteral("Target.attachToTarget"),
        QJsonObject{{QStringLiteral("targetId"), m_targetId}, {QStringLiteral("flatten"), true}});
    m_sessionId = attached.result.value(QStringLiteral("sessionId")).toString();
    if (m_sessionId.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "Chromium did not open a page. %1").arg(installHint())
                           + detailLine(attached.error));
    pageCall(QStringLiteral("Page.enable"), {});
}

QString BrowserSession::errorLogPath() const
{
    return m_profile->filePath(QStringLiteral("chromium-errors.log"));
}

QString BrowserSession::lastErrorLine() const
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

pid_t BrowserSession::browserPid() const
{
    return m_pipe ? m_pipe->pid() : -1;
}

QString BrowserSession::profileFolder() const
{
    return m_profile ? m_profile->path() : QString();
}

void BrowserSession::onEvent(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    if (sessionId != m_sessionId || m_sessionId.isEmpty())
        return;
    const bool mainFrame = params.value(QLatin1String("frameId")).toString() == m_targetId;
    if (method == QLatin1String("Page.frameRequestedNavigation")) {
        // A script or a click asked for a navigation of the page; it starts a moment
        // later, but belongs to the moment it was asked for.
        if (mainFrame && params.value(QLatin1String("disposition")).toString() == QLatin1String("currentTab")
            && m_requestedAt == 0)
            m_requestedAt = nowUs();
    } else if (method == QLatin1String("Page.frameStartedNavigating")
               || (method == QLatin1String("Page.frameStartedLoading") && !m_navigationEvents)) {
        // Each navigation of the page, browser's or page's own (older browsers give only
        // the start of loading, once for navigations that overlap).
        if (!mainFrame)
            return;
        const QString type = params.value(QLatin1String("navigationType")).toString();
        if (type == QLatin1String("sameDocument") || type == QLatin1String("historySameDocument"))
            return;
        if (method == QLatin1String("Page.frameStartedNavigating"))
            m_navigationEvents = true;
        const qint64 at = m_requestedAt ? m_requestedAt : nowUs();
        m_requestedAt = 0;
        m_startedAt.emplace_back(params.value(QLatin1String("loaderId")).toString(), at);
        if (m_startedAt.size() > 16)
            m_startedAt.pop_front();
        m_events.pending = true;
        m_events.lastStartedAt = at;
        ++m_events.events;
    } else if (method == QLatin1String("Page.frameNavigated")) {
        // A new document: the navigation that brought it is the one whose load comes next.
        const QJsonObject frame = params.value(QLatin1String("frame")).toObject();
        if (frame.value(QLatin1String("id")).toString() != m_targetId || frame.contains(QLatin1String("parentId")))
            return;
        const QString loader = frame.value(QLatin1String("loaderId")).toString();
        const auto started = std::find_if(m_startedAt.rbegin(), m_startedAt.rend(),
                                          [&](const auto &navigation) { return navigation.first == loader; });
        m_documentStartedAt = started != m_startedAt.rend() ? started->second : m_events.lastStartedAt;
    } else if (method == QLatin1String("Page.loadEventFired")) {
        // The load of a document that a later navigation is already replacing leaves
        // that one pending.
        if (m_documentStartedAt >= m_events.lastStartedAt)
            m_events.pending = false;
        m_events.lastLoadStartedAt = m_documentStartedAt;
        ++m_events.loads;
        ++m_events.events;
    } else if ((method == QLatin1String("Page.frameStoppedLoading") && mainFrame)
               || (method == QLatin1String("Page.navigatedWithinDocument") && mainFrame)) {
        m_events.pending = false;
        ++m_events.events;
    } else if (method == QLatin1String("Page.javascriptDialogOpening")) {
        // Alerts, confirmations and prompts are accepted, as a user clicking OK would (a
        // prompt with the text it offers).
        m_pipe->post(QStringLiteral("Page.handleJavaScriptDialog"),
                     QJsonObject{{QStringLiteral("accept"), true},
                                 {QStringLiteral("promptText"), params.value(QLatin1String("defaultPrompt")).toString()}},
                     m_sessionId);
    }
}

DevToolsPipe &BrowserSession::pipe()
{
    if (!isOpen())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser has been closed."));
    return *m_pipe;
}

QJsonObject BrowserSession::pageCall(const QString &method, const QJsonObject &params, QString *error)
{
    DevToolsPipe &browser = pipe();
    DevToolsPipe::Reply reply;
    try {
        reply = browser.call(method, params, m_sessionId);
    } catch (const BrowserError &e) {
        throw BrowserError(QCoreApplication::translate("Browser", "The browser stopped answering.") + detailLine(e.message()));
    }
    if (error)
        *error = reply.error;
    else if (!reply.error.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser could not carry out a command.")
                           + detailLine(method + QStringLiteral(": ") + firstLine(reply.error)));
    return reply.result;
}

struct BrowserSession::Outcome {
    enum Kind { Value, Stale, Replaced, Missing, Failed } kind = Value;
    QJsonValue value;
    QString message;
};

BrowserSession::Outcome BrowserSession::runScript(const QString &script, const QJsonArray &args)
{
    // The script is the body of a function called with the arguments; elements among them
    // that have left their document count as gone, as they would for a user.
    const QString function = QStringLiteral("function () { var a = arguments; "
                                            "for (var i = 0; i < a.length; i++) "
                                            "  if (a[i] instanceof Node && !a[i].isConnected) throw new Error('")
                             + QLatin1String(kStaleMarker)
                             + QStringLiteral("'); return (function () {\n") + script + QStringLiteral("\n}).apply(null, a); }");
    QJsonArray callArgs;
    QString anchor; // an element argument the function runs beside, in its document
    for (const QJsonValue &arg : args) {
        const QString ref = referenceOf(arg);
        if (!ref.isEmpty()) {
            callArgs.append(QJsonObject{{QStringLiteral("objectId"), ref}});
            if (anchor.isEmpty())
                anchor = ref;
        } else {
            callArgs.append(QJsonObject{{QStringLiteral("value"), arg}});
        }
    }
    QString error;
    QJsonObject result;
    if (anchor.isEmpty()) {
        // In the page's current document.
        const QString expression = QStringLiteral("(") + function + QStringLiteral(").apply(null, ")
                                   + QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) + QLatin1Char(')');
        result = pageCall(QStringLiteral("Runtime.evaluate"), QJsonObject{{QStringLiteral("expression"), expression}}, &error);
    } else {
        result = pageCall(QStringLiteral("Runtime.callFunctionOn"),
                          QJsonObject{{QStringLiteral("functionDeclaration"), function},
                                      {QStringLiteral("objectId"), anchor},
                                      {QStringLiteral("arguments"), callArgs}},
                          &error);
    }
    Outcome outcome;
    if (!error.isEmpty()) {
        outcome.message = firstLine(error);
        if (isContextDestroyed(error))
            outcome.kind = Outcome::Replaced;
        else if (!anchor.isEmpty() && isObjectGone(error))
            outcome.kind = Outcome::Stale;
        else if (isContextMissing(error))
            outcome.kind = Outcome::Missing;
        else
            outcome.kind = Outcome::Failed;
        return outcome;
    }
    const QJsonObject exception = result.value(QStringLiteral("exceptionDetails")).toObject();
    if (!exception.isEmpty()) {
        const QString description = exception.value(QStringLiteral("exception")).toObject().value(QStringLiteral("description")).toString();
        outcome.message = firstLine(description.isEmpty() ? exception.value(QStringLiteral("text")).toString() : description);
        outcome.kind = outcome.message.contains(QLatin1String(kStaleMarker)) ? Outcome::Stale : Outcome::Failed;
        return outcome;
    }
    outcome.value = converted(result.value(QStringLiteral("result")).toObject());
    return outcome;
}

QJsonValue BrowserSession::converted(const QJsonObject &remote)
{
    const QString type = remote.value(QLatin1String("type")).toString();
    const QString subtype = remote.value(QLatin1String("subtype")).toString();
    if (type != QLatin1String("object"))
        return type == QLatin1String("undefined") ? QJsonValue() : remote.value(QLatin1String("value"));
    const QString id = remote.value(QLatin1String("objectId")).toString();
    if (subtype == QLatin1String("node"))
        return elementArg(id);
    if (subtype != QLatin1String("array") || id.isEmpty())
        return QJsonValue();
    // The items of an array, in order: elements as references, values as they are.
    const QJsonObject properties = pageCall(QStringLiteral("Runtime.getProperties"),
                                            QJsonObject{{QStringLiteral("objectId"), id}, {QStringLiteral("ownProperties"), true}});
    std::vector<std::pair<int, QJsonObject>> items;
    for (const QJsonValue &p : properties.value(QLatin1String("result")).toArray()) {
        const QJsonObject property = p.toObject();
        bool index = false;
        const int at = property.value(QLatin1String("name")).toString().toInt(&index);
        if (index && at >= 0)
            items.emplace_back(at, property.value(QLatin1String("value")).toObject());
    }
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QJsonArray array;
    for (const auto &item : items)
        array.append(converted(item.second));
    return array;
}

QJsonValue BrowserSession::execute(const QString &script, const QJsonArray &args, const QString &what, ExecMode mode)
{
    for (int attempt = 0;; ++attempt) {
        const Outcome outcome = runScript(script, args);
        switch (outcome.kind) {
        case Outcome::Value:
            return outcome.value;
        case Outcome::Stale:
            throw BrowserError(QCoreApplication::translate("Browser", "The %1 is no longer on the page.")
                                   .arg(what.isEmpty() ? QCoreApplication::translate("Browser", "element") : what));
        case Outcome::Replaced:
            // An action whose page went away while it ran has done its work: running it
            // again would repeat it (a second submit).
            if (mode == ExecMode::Action)
                return QJsonValue();
            [[fallthrough]];
        case Outcome::Missing:
            if (mode == ExecMode::Poll || attempt < kQueryAttempts) {
                m_pipe->waitUntil(kRetryMs, [] { return false; });
                continue;
            }
            [[fallthrough]];
        case Outcome::Failed:
            throw BrowserError(QCoreApplication::translate("Browser", "The browser could not run a command in the page.")
                               + detailLine((what.isEmpty() ? QString() : what + QStringLiteral(": ")) + outcome.message));
        }
    }
}

void BrowserSession::navigate(const QString &url)
{
    QString error;
    const QJsonObject result = pageCall(QStringLiteral("Page.navigate"), QJsonObject{{QStringLiteral("url"), url}}, &error);
    // An HTTP error status (an error page of the browser's own when its body is empty) and
    // a navigation that another replaced are pages like any others.
    const QString failure = error.isEmpty() ? result.value(QStringLiteral("errorText")).toString() : error;
    if (!failure.isEmpty() && failure != QLatin1String("net::ERR_HTTP_RESPONSE_CODE_FAILURE")
        && failure != QLatin1String("net::ERR_ABORTED"))
        throw BrowserError(describePageLoadFailure(url, failure));
}

void BrowserSession::reload()
{
    pageCall(QStringLiteral("Page.reload"), {});
}

QString BrowserSession::currentUrl()
{
    const QJsonObject history = pageCall(QStringLiteral("Page.getNavigationHistory"), {});
    const QJsonArray entries = history.value(QLatin1String("entries")).toArray();
    const int current = history.value(QLatin1String("currentIndex")).toInt(-1);
    return current >= 0 && current < entries.size()
               ? entries.at(current).toObject().value(QLatin1String("url")).toString()
               : QString();
}

void BrowserSession::setMinimised(bool minimised)
{
    DevToolsPipe &browser = pipe();
    const DevToolsPipe::Reply window =
        browser.call(QStringLiteral("Browser.getWindowForTarget"), QJsonObject{{QStringLiteral("targetId"), m_targetId}});
    const DevToolsPipe::Reply set = browser.call(
        QStringLiteral("Browser.setWindowBounds"),
        QJsonObject{{QStringLiteral("windowId"), window.result.value(QStringLiteral("windowId"))},
                    {QStringLiteral("bounds"),
                     QJsonObject{{QStringLiteral("windowState"), minimised ? QStringLiteral("minimized") : QStringLiteral("normal")}}}});
    const QString error = window.error.isEmpty() ? set.error : window.error;
    if (!error.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser could not carry out a command.")
                           + detailLine(firstLine(error)));
}

QString BrowserSession::beginAction()
{
    // Events the page sent before the action belong to what came before it.
    if (m_pipe)
        m_pipe->readArrived();
    m_token = QString::number(QRandomGenerator::global()->generate64(), 36)
              + QString::number(QRandomGenerator::global()->generate64(), 36);
    m_stampTimer.start();
    m_actionBeganAt = nowUs();
    return m_token;
}

void BrowserSession::actionEnded()
{
    m_stampTimer.start();
}

void BrowserSession::stampToken()
{
    const QString token = beginAction();
    execute(QStringLiteral("document.__vellumarToken = arguments[0];"), QJsonArray{token});
    actionEnded();
}

void BrowserSession::waitForEvent(quint64 seen, int ms)
{
    DevToolsPipe &browser = pipe();
    browser.waitUntil(ms, [this, seen] { return m_events.events > seen; });
    if (browser.closed())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser stopped answering."));
}

void BrowserSession::quit()
{
    if (m_pipe) {
        m_pipe->end(true);
        m_pipe.reset();
    }
    m_sessionId.clear();
    m_profile.reset(); // removes the profile folder
}

} // namespace vellumar
