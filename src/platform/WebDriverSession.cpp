#include "platform/WebDriverSession.h"

#include "platform/BrowserEvents.h"
#include "platform/ChromiumSandbox.h"
#include "platform/CurlTransfer.h"
#include "platform/Errors.h"
#include "platform/NetworkMessages.h"
#include "platform/ProcessTable.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <curl/curl.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vellumar {
namespace {

const char kElementKey[] = "element-6066-11e4-a52e-4f735466cecf";

QString installHint()
{
    return QCoreApplication::translate("Browser", "Install the Debian packages chromium and chromium-driver "
                                                  "(apt install chromium chromium-driver).");
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString findBinary(const QString &configured, const QString &settingKey, const QString &label,
                   const QStringList &candidates, const QString &pathName)
{
    if (!configured.isEmpty()) {
        if (isExecutableFile(configured))
            return configured;
        throw BrowserError(QCoreApplication::translate("Browser", "%1 was not found at \"%2\" (setting %3). %4")
                               .arg(label, configured, settingKey, installHint()));
    }
    for (const QString &candidate : candidates)
        if (isExecutableFile(candidate))
            return candidate;
    const QString found = QStandardPaths::findExecutable(pathName);
    if (!found.isEmpty())
        return found;
    throw BrowserError(QCoreApplication::translate("Browser", "%1 was not found on this computer. %2").arg(label, installHint()));
}

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw BrowserError(QCoreApplication::translate("Browser", "No loopback port could be found for ChromeDriver."));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    if (port == 0)
        throw BrowserError(QCoreApplication::translate("Browser", "No loopback port could be found for ChromeDriver."));
    return port;
}

size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Errors the driver gives while the page a command ran in is being replaced.
bool isPageReplaced(const QString &message)
{
    static const char *const markers[] = {
        "Execution context was destroyed", "no such execution context",
        "cannot determine loading status", "frame detached", "Inspected target navigated",
        "Cannot find context with specified id", "Node with given id does not belong"};
    for (const char *marker : markers)
        if (message.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

QString firstLine(const QString &message)
{
    const qsizetype end = message.indexOf(QLatin1Char('\n'));
    return end < 0 ? message : message.left(end);
}

// Whether a process of the group still runs. Members that have ended but were not
// reaped (orphans whose new parent does not reap them) do not count.
bool processGroupAlive(pid_t group)
{
    if (::kill(-group, 0) != 0 && errno != EPERM)
        return false;
    if (!QDir(QStringLiteral("/proc")).exists())
        return true;
    for (const ProcessEntry &p : ReadProcessTable())
        if (p.group == group && p.state != 'Z' && p.state != 'X')
            return true;
    return false;
}

} // namespace

const char *WebDriverSession::elementKey() { return kElementKey; }

QJsonValue WebDriverSession::elementArg(const QString &reference)
{
    QJsonObject o;
    o.insert(QLatin1String(kElementKey), reference);
    return o;
}

QString WebDriverSession::referenceOf(const QJsonValue &value)
{
    return value.toObject().value(QLatin1String(kElementKey)).toString();
}

WebDriverSession::LaunchPlan WebDriverSession::plan(const Settings &settings, bool hidden)
{
    LaunchPlan p;
    p.chromium = findBinary(settings.chromiumPath, QStringLiteral("browser/chromium"), QStringLiteral("Chromium"),
                            {QStringLiteral("/usr/lib/chromium/chromium")}, QStringLiteral("chromium"));
    p.chromedriver = findBinary(settings.chromedriverPath, QStringLiteral("browser/chromedriver"),
                                QStringLiteral("ChromeDriver"), {}, QStringLiteral("chromedriver"));
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    p.headless = hidden || settings.headless == Settings::Headless::Always || noDisplay;
    p.arguments = QStringList{QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                              QStringLiteral("--remote-debugging-pipe")};
    if (p.headless)
        p.arguments << QStringLiteral("--headless=new");
    if (::geteuid() == 0)
        p.arguments << QStringLiteral("--no-sandbox");
    // Lets the tests keep every page on loopback.
    if (!settings.hostResolverRules.isEmpty())
        p.arguments << QStringLiteral("--host-resolver-rules=") + settings.hostResolverRules;
    return p;
}

WebDriverSession::WebDriverSession(const Settings &settings, bool hidden)
{
    const LaunchPlan launch = plan(settings, hidden);
    m_headless = launch.headless;
    // Without a usable sandbox Chromium ends at once but ChromeDriver takes a minute to
    // say so, and only vaguely: say why at once.
    if (::geteuid() != 0) {
        const QString problem = chromiumSandboxProblem(launch.chromium);
        if (!problem.isEmpty())
            throw BrowserError(problem);
    }
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    m_profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vellumar-browser-XXXXXX"));
    if (!m_profile->isValid())
        throw BrowserError(QCoreApplication::translate("Browser", "No private profile folder could be made for the browser: %1")
                               .arg(m_profile->errorString()));
    m_curl = curl_easy_init();
    if (!m_curl)
        throw BrowserError(QCoreApplication::translate("Browser", "The connection to ChromeDriver could not be set up."));
    try {
        startDriverOnFreePort(launch);

        QJsonObject prefs{{QStringLiteral("session.restore_on_startup"), 4},
                          {QStringLiteral("session.startup_urls"), QJsonArray{QStringLiteral("about:blank")}}};
        QJsonArray args = QJsonArray::fromStringList(launch.arguments);
        args.append(QStringLiteral("--user-data-dir=") + m_profile->path());
        QJsonObject chromeOptions{{QStringLiteral("binary"), launch.chromium},
                                  {QStringLiteral("args"), args},
                                  {QStringLiteral("prefs"), prefs}};
        // First with the browser's navigation events (BiDi), which page waits sleep on;
        // the driver then holds no command while a page loads ("none"), so that nobody
        // keeps asking the browser meanwhile. Without them, page waits poll, and the
        // driver holds each command until a pending navigation has loaded ("normal").
        for (const bool withEvents : {true, false}) {
            QJsonObject always{{QStringLiteral("browserName"), QStringLiteral("chrome")},
                               {QStringLiteral("pageLoadStrategy"),
                                withEvents ? QStringLiteral("none") : QStringLiteral("normal")},
                               {QStringLiteral("unhandledPromptBehavior"), QStringLiteral("accept")},
                               {QStringLiteral("goog:chromeOptions"), chromeOptions}};
            if (withEvents)
                always.insert(QStringLiteral("webSocketUrl"), true);
            QJsonObject caps{{QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("alwaysMatch"), always}}}};
            const Reply reply = sendOffThread("POST", QStringLiteral("/session"), caps);
            if (!reply.transport.isEmpty() || !reply.error.isEmpty())
                throw BrowserError(QCoreApplication::translate("Browser", "Chromium could not be started. %1").arg(installHint())
                                   + detailLine(firstLine(reply.transport.isEmpty() ? reply.message : reply.transport)));
            m_sessionId = reply.value.toObject().value(QStringLiteral("sessionId")).toString();
            if (m_sessionId.isEmpty())
                throw BrowserError(QCoreApplication::translate("Browser", "ChromeDriver did not open a browser session. %1").arg(installHint()));
            if (!withEvents)
                break;
            m_events = BrowserEvents::connect(reply.value.toObject()
                                                  .value(QStringLiteral("capabilities"))
                                                  .toObject()
                                                  .value(QStringLiteral("webSocketUrl"))
                                                  .toString());
            if (m_events)
                break;
            send("DELETE", QStringLiteral("/session/") + m_sessionId, {});
            m_sessionId.clear();
        }
    } catch (...) {
        quit();
        throw;
    }
}

WebDriverSession::~WebDriverSession()
{
    try {
        quit();
    } catch (...) {
    }
}

QString WebDriverSession::profileFolder() const
{
    return m_profile ? m_profile->path() : QString();
}

void WebDriverSession::startDriver(const LaunchPlan &launch)
{
    m_driver = std::make_unique<QProcess>();
    m_driver->setProgram(launch.chromedriver);
    m_driver->setArguments({QStringLiteral("--port=%1").arg(m_port)});
    m_driver->setStandardInputFile(QProcess::nullDevice());
    m_driver->setStandardOutputFile(QProcess::nullDevice());
    m_driver->setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    m_driver->setChildProcessModifier([parent] {
        // Only async-signal-safe calls here. ChromeDriver and the Chromium it starts
        // form their own process group, ended as one; they also end when this
        // program's thread that started them ends. No descriptor of this program
        // reaches them (the pipe QProcess reports a failed start through is
        // close-on-exec already, so it keeps working).
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            const long limit = ::sysconf(_SC_OPEN_MAX);
            for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    });
    m_driver->start();
    if (!m_driver->waitForStarted(15000)) {
        const QString why = m_driver->errorString();
        m_driver.reset();
        throw BrowserError(QCoreApplication::translate("Browser", "ChromeDriver could not be started: %1").arg(why));
    }
    m_driverPid = pid_t(m_driver->processId());
    ::setpgid(m_driverPid, m_driverPid); // also from this side, so the group exists before any kill
}

void WebDriverSession::startDriverOnFreePort(const LaunchPlan &launch)
{
    // The port is found free and only then handed to ChromeDriver, so another program may
    // take it in between; ChromeDriver then ends at once. A few fresh ports are tried.
    constexpr int attempts = 4;
    for (int attempt = 1;; ++attempt) {
        m_port = freeLoopbackPort();
        startDriver(launch);
        if (waitForDriver())
            return;
        if (attempt == attempts)
            throw BrowserError(QCoreApplication::translate("Browser", "ChromeDriver could not be started (it ended at once). %1").arg(installHint()));
        RunControl::throwIfStopRequested();
    }
}

bool WebDriverSession::waitForDriver()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        if (m_driver->state() == QProcess::NotRunning) {
            m_driverPid = -1;
            m_driver.reset();
            return false;
        }
        const Reply reply = send("GET", QStringLiteral("/status"), {});
        if (reply.transport.isEmpty() && reply.value.toObject().value(QStringLiteral("ready")).toBool())
            return true;
        // Window events (the close box) go on while ChromeDriver starts; an early end
        // is noticed at the top of the loop.
        sleepInEventLoop(10);
    }
    throw BrowserError(QCoreApplication::translate("Browser", "ChromeDriver did not answer on its port. %1").arg(installHint()));
}

WebDriverSession::Reply WebDriverSession::send(const char *method, const QString &path, const QByteArray &body)
{
    std::lock_guard lock(m_mutex);
    Reply reply;
    CURL *curl = static_cast<CURL *>(m_curl);
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(m_port) + path.toUtf8();
    QByteArray answer;
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_slist *headers = nullptr;
    if (qstrcmp(method, "GET") != 0) {
        headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    }
    // A stop request ends a command that is waiting on the driver at once (but not the
    // commands that end the session).
    const CURLcode code = performTransfer(curl, m_abortable ? OnStop::Abort : OnStop::Finish);
    if (headers)
        curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        reply.transport = QString::fromUtf8(curl_easy_strerror(code));
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    const QJsonValue value = QJsonDocument::fromJson(answer).object().value(QStringLiteral("value"));
    reply.value = value;
    if (status != 200) {
        const QJsonObject o = value.toObject();
        reply.error = o.value(QStringLiteral("error")).toString(QStringLiteral("unknown error"));
        reply.message = o.value(QStringLiteral("message")).toString(QString::fromUtf8(answer));
    }
    return reply;
}

WebDriverSession::Reply WebDriverSession::sendOffThread(const char *method, const QString &path, const QJsonValue &body)
{
    QByteArray bytes;
    if (body.isObject())
        bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (qstrcmp(method, "GET") != 0)
        bytes = "{}";
    Reply reply;
    runOffThread([&] { reply = send(method, path, bytes); });
    if (!reply.transport.isEmpty()) {
        RunControl::throwIfStopRequested();
    }
    return reply;
}

QJsonValue WebDriverSession::command(const char *method, const QString &path, const QJsonValue &body)
{
    if (!isOpen())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser has been closed."));
    const Reply reply = sendOffThread(method, QStringLiteral("/session/") + m_sessionId + QLatin1Char('/') + path, body);
    if (!reply.transport.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser stopped answering.") + detailLine(reply.transport));
    if (!reply.error.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser could not carry out a command.")
                           + detailLine(reply.message.startsWith(reply.error) ? firstLine(reply.message)
                                                                               : reply.error + QStringLiteral(": ") + firstLine(reply.message)));
    return reply.value;
}

QJsonValue WebDriverSession::execute(const QString &script, const QJsonArray &args, const QString &what, ExecMode mode)
{
    if (!isOpen())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser has been closed."));
    const QJsonObject body{{QStringLiteral("script"), script}, {QStringLiteral("args"), args}};
    const QString path = QStringLiteral("/session/") + m_sessionId + QStringLiteral("/execute/sync");
    for (int attempt = 0;; ++attempt) {
        const Reply reply = sendOffThread("POST", path, body);
        if (!reply.transport.isEmpty())
            throw BrowserError(QCoreApplication::translate("Browser", "The browser stopped answering.") + detailLine(reply.transport));
        if (reply.error.isEmpty())
            return reply.value;
        if (reply.error == QLatin1String("stale element reference") || reply.error == QLatin1String("no such element")
            || reply.error == QLatin1String("detached shadow root"))
            throw BrowserError(QCoreApplication::translate("Browser", "The %1 is no longer on the page.")
                                   .arg(what.isEmpty() ? QCoreApplication::translate("Browser", "element") : what));
        const bool replaced = isPageReplaced(reply.message);
        // An action whose page went away while it ran has done its work: running it
        // again would repeat it (a second submit).
        if (replaced && mode == ExecMode::Action)
            return QJsonValue();
        const bool retry = replaced || (mode == ExecMode::Poll && reply.error == QLatin1String("timeout"));
        if (retry && (mode == ExecMode::Poll || attempt < 60)) {
            sleepInEventLoop(50);
            continue;
        }
        throw BrowserError(QCoreApplication::translate("Browser", "The browser could not run a command in the page.")
                           + detailLine((what.isEmpty() ? QString() : what + QStringLiteral(": ")) + firstLine(reply.message)));
    }
}

QString WebDriverSession::beginAction()
{
    m_token = QString::number(QRandomGenerator::global()->generate64(), 36)
              + QString::number(QRandomGenerator::global()->generate64(), 36);
    m_stampTimer.start();
    m_actionBeganAt = QDateTime::currentMSecsSinceEpoch();
    return m_token;
}

void WebDriverSession::actionEnded()
{
    m_stampTimer.start();
}

void WebDriverSession::stampToken()
{
    const QString token = beginAction();
    execute(QStringLiteral("document.__vellumarToken = arguments[0];"), QJsonArray{token});
    actionEnded();
}

void WebDriverSession::quit()
{
    m_abortable = false;
    m_events.reset();
    if (!m_sessionId.isEmpty()) {
        const QString id = m_sessionId;
        m_sessionId.clear();
        // After a stop the driver may still hold a command behind a page that is loading,
        // and would hold this one too: ending its process group ends the browser at once.
        if (!RunControl::stopRequested())
            send("DELETE", QStringLiteral("/session/") + id, {});
    }
    stopDriver();
    if (m_curl) {
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
        m_curl = nullptr;
    }
    m_profile.reset(); // removes the profile folder
}

void WebDriverSession::stopDriver()
{
    if (!m_driver)
        return;
    // The whole group, not just ChromeDriver: the Chromium it started must end too.
    const pid_t group = m_driverPid;
    // After a stop the browser is ended at once: its profile is private and goes anyway,
    // and a graceful end takes Chromium about a second.
    ::kill(-group, RunControl::stopRequested() ? SIGKILL : SIGTERM);
    QElapsedTimer timer;
    timer.start();
    if (m_driver->state() != QProcess::NotRunning)
        m_driver->waitForFinished(3000);
    while (timer.elapsed() < 3000 && processGroupAlive(group))
        QThread::msleep(5);
    if (processGroupAlive(group))
        ::kill(-group, SIGKILL);
    if (m_driver->state() != QProcess::NotRunning)
        m_driver->waitForFinished(-1);
    m_driver.reset();
    m_driverPid = -1;
}

} // namespace vellumar
