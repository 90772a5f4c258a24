#pragma once
// One Chromium with one page, driven over the DevTools protocol (DevToolsPipe): started
// with a fresh private profile folder, its page's navigation events followed as they
// come, its JavaScript dialogs accepted. quit() (or the destructor) ends the browser and
// its helper processes and removes the profile folder.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <sys/types.h>

class QTemporaryDir;
class QJsonObject;

namespace vellumar {

class DevToolsPipe;
struct Settings;

// The page's navigations as its events tell them. Times are in microseconds on this
// program's steady clock: when the page asked for the navigation, or else when its start
// was read.
struct PageEvents {
    // Navigation events of the page (a start, a load, an end) read so far, and its loads.
    quint64 events = 0;
    quint64 loads = 0;
    // Whether a navigation has started and not yet ended.
    bool pending = false;
    // When the last navigation started, and when the last one that has loaded had
    // started; 0 before any.
    qint64 lastStartedAt = 0;
    qint64 lastLoadStartedAt = 0;
};

class BrowserSession {
public:
    // How the browser is started, worked out from the settings and the environment.
    struct LaunchPlan {
        QString chromium;
        QStringList arguments; // Chromium's command-line arguments, profile folder excluded
        bool headless = true;
    };
    // Finds Chromium and builds the arguments. Throws BrowserError naming what to install
    // when it is missing. Passes the setting hostResolverRules on when it is set.
    static LaunchPlan plan(const Settings &settings, bool hidden);

    // Starts Chromium and opens its page. Throws BrowserError when it cannot be started
    // or does not come up, RunStopped on a stop request.
    BrowserSession(const Settings &settings, bool hidden);
    ~BrowserSession();
    BrowserSession(const BrowserSession &) = delete;
    BrowserSession &operator=(const BrowserSession &) = delete;

    bool isOpen() const { return m_pipe != nullptr; }
    bool headless() const { return m_headless; }
    pid_t browserPid() const;
    QString profileFolder() const;

    // Runs script (the body of a function; its arguments in `arguments`) in the current
    // page and returns its result as JSON, elements as references (elementArg). A script
    // run while the page is being replaced is retried. Throws BrowserError naming `what`
    // for an element that is no longer on the page, and with the page's message when the
    // script fails.
    enum class ExecMode {
        Query,  // retried while the page is being replaced
        Action, // may navigate: a page replaced meanwhile means it did its work
        Poll,   // WaitForPage's check: retried as long as the page is being replaced
    };
    QJsonValue execute(const QString &script, const QJsonArray &args = {}, const QString &what = {},
                       ExecMode mode = ExecMode::Query);

    // Starts loading url in the page and returns once the browser has begun it. Throws
    // BrowserError when the browser could not load it (no answer, unknown host, ...); an
    // HTTP error status is a page like any other.
    void navigate(const QString &url);
    void reload();
    // The address of the page's current entry (for an error page, the address it failed).
    QString currentUrl();
    // Minimises the browser's window, or restores it.
    void setMinimised(bool minimised);

    // The token of the document current when the last action that may navigate began.
    // beginAction() makes a new one (the action's script stamps it on the document) and
    // actionEnded() notes when the action returned; stampToken() does both around a
    // script of its own, for actions that are browser commands (navigate, reload).
    QString beginAction();
    void actionEnded();
    void stampToken();
    const QString &token() const { return m_token; }
    qint64 msSinceAction() const { return m_stampTimer.isValid() ? m_stampTimer.elapsed() : -1; }
    // When the last action began, on the clock of PageEvents (after the events it follows
    // have been read).
    qint64 actionBeganAt() const { return m_actionBeganAt; }

    const PageEvents &events() const { return m_events; }
    // Sleeps until more than seen navigation events have been read, or ms have passed;
    // window events are handled meanwhile. Throws RunStopped on a stop request.
    void waitForEvent(quint64 seen, int ms);

    void quit();

    // The JSON form of an element reference, for script arguments.
    static QJsonValue elementArg(const QString &reference);
    // The reference held by an element value a script returned, or empty.
    static QString referenceOf(const QJsonValue &value);

private:
    void open();
    // Chromium's error output, in the profile folder; its last line.
    QString errorLogPath() const;
    QString lastErrorLine() const;
    void onEvent(const QString &method, const QJsonObject &params, const QString &sessionId);
    // The pipe; throws BrowserError when the browser has been closed.
    DevToolsPipe &pipe();
    // Sends a command to the page; throws BrowserError when the browser has closed.
    QJsonObject pageCall(const QString &method, const QJsonObject &params, QString *error = nullptr);
    struct Outcome;
    Outcome runScript(const QString &script, const QJsonArray &args);
    QJsonValue converted(const QJsonObject &remote);

    std::unique_ptr<QTemporaryDir> m_profile;
    std::unique_ptr<DevToolsPipe> m_pipe;
    QString m_targetId;  // the page's target, also its main frame's id
    QString m_sessionId; // the protocol session attached to the page
    bool m_headless = true;
    PageEvents m_events;
    bool m_navigationEvents = false; // the browser tells each navigation's start
    qint64 m_requestedAt = 0;        // when a navigation not yet started was asked for
    std::deque<std::pair<QString, qint64>> m_startedAt; // the last navigations (loader id): when each started
    qint64 m_documentStartedAt = 0;  // when the navigation of the current document started
    QString m_token;
    QElapsedTimer m_stampTimer;
    qint64 m_actionBeganAt = 0;
};

} // namespace vellumar
