#pragma once
// A WebDriver client for one Chromium: starts its own ChromeDriver on a free loopback
// port, opens a session with a fresh private profile folder, and sends commands as HTTP
// and JSON (libcurl, QJsonDocument). Every command runs on a worker thread while the
// calling thread's event loop goes on; quit() (or the destructor) ends the session,
// ends ChromeDriver and its children and removes the profile folder.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <sys/types.h>

class QProcess;
class QTemporaryDir;

namespace vellumar {

class BrowserEvents;
struct Settings;

class WebDriverSession {
public:
    // How the browser is started, worked out from the settings and the environment.
    struct LaunchPlan {
        QString chromium;
        QString chromedriver;
        QStringList arguments; // Chromium's command-line arguments, profile folder excluded
        bool headless = true;
    };
    // Finds the binaries and builds the arguments. Throws BrowserError naming what to
    // install when a binary is missing. Passes the setting hostResolverRules on to
    // Chromium when it is set.
    static LaunchPlan plan(const Settings &settings, bool hidden);

    WebDriverSession(const Settings &settings, bool hidden);
    ~WebDriverSession();
    WebDriverSession(const WebDriverSession &) = delete;
    WebDriverSession &operator=(const WebDriverSession &) = delete;

    bool isOpen() const { return !m_sessionId.isEmpty(); }
    bool headless() const { return m_headless; }
    pid_t driverPid() const { return m_driverPid; }
    QString profileFolder() const;

    // Runs script (the body of a function; its arguments in `arguments`) in the current
    // page and returns its result. A command that fails while a page is being replaced is
    // retried. Throws BrowserError with the driver's message otherwise, and a clear one
    // for a stale element (naming `what`).
    enum class ExecMode {
        Query,  // retried while the page is being replaced
        Action, // may navigate: a page replaced meanwhile means it did its work
        Poll,   // WaitForPage's check: retried, also after a driver time-out
    };
    QJsonValue execute(const QString &script, const QJsonArray &args = {}, const QString &what = {},
                       ExecMode mode = ExecMode::Query);
    // A plain WebDriver command on the session ("GET", "url"), answering its value.
    QJsonValue command(const char *method, const QString &path, const QJsonValue &body = {});

    // The token of the document current when the last action that may navigate began.
    // beginAction() makes a new one (the action's script stamps it on the document) and
    // actionEnded() notes when the action returned; stampToken() does both around a
    // script of its own, for actions that are WebDriver commands (navigate, refresh).
    QString beginAction();
    void actionEnded();
    void stampToken();
    const QString &token() const { return m_token; }
    qint64 msSinceAction() const { return m_stampTimer.isValid() ? m_stampTimer.elapsed() : -1; }
    // When the last action began, in ms since the epoch.
    qint64 actionBeganAt() const { return m_actionBeganAt; }

    // The browser's page-load events (WebDriver BiDi), or null when the driver offered
    // none; page waits then poll.
    BrowserEvents *events() const { return m_events.get(); }

    void quit();

    // The JSON form of an element reference, for script arguments.
    static QJsonValue elementArg(const QString &reference);
    // The reference held by an element value a script returned, or empty.
    static QString referenceOf(const QJsonValue &value);
    static const char *elementKey();

private:
    struct Reply {
        int status = 0;
        QJsonValue value;
        QString error;   // WebDriver error code ("stale element reference"), empty on success
        QString message; // its message
        QString transport; // a transport failure, empty when the driver answered
    };
    Reply send(const char *method, const QString &path, const QByteArray &body);
    Reply sendOffThread(const char *method, const QString &path, const QJsonValue &body);
    // Starts ChromeDriver on a free port and waits for it; a few fresh ports when it ends
    // at once. Throws BrowserError when it never comes up, RunStopped on a stop.
    void startDriverOnFreePort(const LaunchPlan &plan);
    void startDriver(const LaunchPlan &plan);
    // Waits until ChromeDriver answers: false when it has ended (its port was taken, or
    // it cannot run); throws BrowserError when it does not answer in time.
    bool waitForDriver();
    void stopDriver();

    std::mutex m_mutex;
    void *m_curl = nullptr;
    int m_port = 0;
    bool m_abortable = true; // false once the session is being ended
    std::unique_ptr<QProcess> m_driver;
    pid_t m_driverPid = -1;
    QString m_sessionId;
    bool m_headless = true;
    std::unique_ptr<QTemporaryDir> m_profile;
    std::unique_ptr<BrowserEvents> m_events;
    QString m_token;
    QElapsedTimer m_stampTimer;
    qint64 m_actionBeganAt = 0;
};

} // namespace vellumar
