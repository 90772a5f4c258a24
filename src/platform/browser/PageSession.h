#pragma once
// One page in a Chromium, driven over the DevTools protocol: a browser of its own started
// with a fresh private profile folder (ChromiumInstance), or, in an auto-post run, the
// run's shared browser, in a browser context no earlier page has used; its page attached, its
// navigation events followed (NavigationTracker), its scripts run (ScriptRunner), its
// JavaScript dialogs accepted. quit() (or the destructor) ends the browser and its helper
// processes and has the profile folder removed (or disposes of the page's context).
#include "platform/browser/NavigationTracker.h"
#include "platform/browser/ScriptRunner.h"

#include <QString>
#include <memory>
#include <sys/types.h>

class QJsonObject;

namespace vellumar {

class ChromiumInstance;
class DevToolsPipe;
struct Settings;

class PageSession {
public:
    // Starts Chromium and opens its page: at firstUrl when it is an http or https address
    // (its navigation begun as an action; navigate(firstUrl) then waits for its start),
    // else blank. Throws BrowserError when it cannot be started or does not come up,
    // RunStopped on a stop request.
    PageSession(const Settings &settings, bool hidden, const QString &firstUrl = {});
    ~PageSession();
    PageSession(const PageSession &) = delete;
    PageSession &operator=(const PageSession &) = delete;

    bool isOpen() const { return m_pipe != nullptr; }
    bool headless() const { return m_headless; }
    pid_t browserPid() const;
    QString profileFolder() const;

    // Runs a script in the current page (ScriptRunner::execute). Throws BrowserError when
    // the browser has been closed.
    QJsonValue execute(const QString &script, const QJsonArray &args = {}, const QString &what = {},
                       ScriptRunner::Mode mode = ScriptRunner::Mode::Query);

    // Starts loading url in the page and returns once the browser has begun it, as an
    // action that may navigate (NavigationTracker::beginNavigation). Throws
    // BrowserError when the browser could not load it (no answer, unknown host, ...); an
    // HTTP error status is a page like any other.
    void navigate(const QString &url);
    void reload();
    // The address of the page's current entry (for an error page, the address it failed).
    QString currentUrl();
    // Minimises the browser's window, or restores it.
    void setMinimised(bool minimised);

    NavigationTracker &navigation() { return m_navigation; }
    // Begins an action that may navigate (NavigationTracker::beginAction), after reading
    // the events the page sent before it, which belong to what came before; returns the
    // token the action's script stamps on the document.
    QString beginAction();
    void actionEnded() { m_navigation.actionEnded(); }
    // Begins an action that is a browser command (navigate, reload): stamps a new token
    // on the current document first.
    void stampToken();
    // Sleeps until more than seen navigation events have been read, or ms have passed;
    // window events are handled meanwhile. Throws RunStopped on a stop request, BrowserEnded
    // when the browser has ended.
    void waitForEvent(quint64 seen, int ms);

    void quit();

private:
    void open(const QString &firstUrl);
    bool firstNavigationCommitted();
    void onEvent(const QString &method, const QJsonObject &params);
    DevToolsPipe &pipe();
    QJsonObject pageCall(const QString &method, const QJsonObject &params);

    std::shared_ptr<ChromiumInstance> m_browser;
    DevToolsPipe *m_pipe = nullptr; // the browser's, while the page is open
    std::unique_ptr<ScriptRunner> m_scripts;
    NavigationTracker m_navigation;
    QString m_contextId; // the page's own browser context, in a shared browser
    QString m_targetId;  // the page's target, also its main frame's id
    QString m_sessionId; // the protocol session attached to the page
    QString m_firstUrl;  // the address the page was made at, until navigate() takes it
    bool m_headless = true;
};

} // namespace vellumar
