#pragma once
// One running Chromium: its private profile folder, its process (ChromiumProcess) and the
// DevTools pipe to it. Page sessions are attached to it; each gets the events of its own
// protocol session. end() (or the destructor) closes the browser, ends its process group
// and has the profile folder removed on the background thread (BackgroundWork.h).
//
// While a SharedBrowserScope lives on a thread (an auto-post run), page sessions with the
// same launch plan share one instance, each page in a browser context of its own (no
// cookie or storage crosses from one to the next: the first page has the browser's own
// context, each later one a context made for it while the page before it worked, and
// disposed of without waiting); a shared instance that has ended (a crash) is replaced
// by a fresh one for the next page.
#include "platform/browser/ChromiumProcess.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QTemporaryDir;

namespace vellumar {

class DevToolsPipe;

class ChromiumInstance {
public:
    // Starts Chromium as planned. Throws BrowserError when it cannot be started.
    explicit ChromiumInstance(const ChromiumProcess::LaunchPlan &plan);
    ~ChromiumInstance();
    ChromiumInstance(const ChromiumInstance &) = delete;
    ChromiumInstance &operator=(const ChromiumInstance &) = delete;

    // The instance for a page of this plan: the shared one of the thread's
    // SharedBrowserScope (started when there is none or it has ended), else a new one.
    static std::shared_ptr<ChromiumInstance> forPage(const ChromiumProcess::LaunchPlan &plan);

    // How many browsers this process has started so far.
    static int startedInProcess();

    DevToolsPipe &pipe() { return *m_pipe; }
    bool running() const;
    bool shared() const { return m_shared; }
    bool headless() const { return m_plan.headless; }
    pid_t pid() const;
    QString profileFolder() const;
    // What Chromium said last on its error output, as a detail line (empty when nothing).
    QString lastErrorLine() const;

    // For the first page of a shared browser: true once, when no page has used the
    // browser's own context yet; every later page makes a context of its own.
    bool takeOwnContext() { return !std::exchange(m_ownContextTaken, true); }
    // For every later page: a browser context of its own, the one made ahead for it when
    // there is one (makeContextAhead; its reply is taken when the shared browser is found
    // still up for this page). Throws as DevToolsPipe::call does.
    QString newContext(int timeoutMs);
    // For a shared browser, while a page works: starts making the next page's context, so
    // that the next page need not wait for it. Does nothing when one is being made.
    // (Making the next page itself ahead was measured slower: the browser makes a new
    // window for it, which holds up the working page's loads for about as long as it saves.)
    void makeContextAhead();

    // Pages are attached as the browser makes them, held before their first navigation
    // until resumed (so that a page made at its first address loses none of its events):
    // beginPage() before Target.createTarget, then takePage(its target id) gives the page's
    // protocol session, still held. Any other page (a popup) goes on at once, unattached.
    // False when the browser cannot attach pages so (then nothing is held). The first
    // time, the browser may take timeoutMs to answer (it may be coming up).
    bool beginPage(int timeoutMs);
    // The session of the page made since beginPage(), waiting for it to be told (it comes
    // before the reply to Target.createTarget); empty when it does not come. With no
    // target id (the page was not made), lets any page made meanwhile go.
    QString takePage(const QString &targetId);

    using EventHandler = std::function<void(const QString &method, const QJsonObject &params)>;
    // Events of the protocol session sessionId go to handler until it is removed.
    void addSession(const QString &sessionId, EventHandler handler);
    void removeSession(const QString &sessionId);

    // Asks the browser to close (unless a stop was requested), gives it 3 s, then ends its
    // process group, and queues the removal of the profile folder (RunInBackground).
    void end();

private:
    friend class SharedBrowserScope;
    // For a shared browser about to be used again: false when it has ended since its last
    // page (the reply to the context made ahead tells; a crash after a page's last step
    // is noticed here rather than by the next page).
    bool stillUp();
    QString errorLogPath() const;
    void onBrowserEvent(const QString &method, const QJsonObject &params);
    void letGo(const QString &sessionId);

    ChromiumProcess::LaunchPlan m_plan;
    std::unique_ptr<QTemporaryDir> m_profile;
    std::unique_ptr<DevToolsPipe> m_pipe;
    std::unique_ptr<ChromiumProcess> m_process;
    std::map<QString, EventHandler> m_sessions;
    bool m_shared = false;
    bool m_ownContextTaken = false;
    std::optional<bool> m_attachesPages; // whether the browser attaches pages as it makes them
    bool m_pageBegun = false;            // a page is being made: its session is kept for takePage
    std::map<QString, QString> m_madePages; // target id -> session, of pages made since beginPage()
    std::optional<int> m_contextAhead;      // the call making the next page's context
    QString m_contextMade;                  // its context, once its reply has been taken
};

// Makes the page sessions of this thread share their browsers while it lives (see above).
// The browsers end with it.
class SharedBrowserScope {
public:
    SharedBrowserScope();
    ~SharedBrowserScope();
    SharedBrowserScope(const SharedBrowserScope &) = delete;
    SharedBrowserScope &operator=(const SharedBrowserScope &) = delete;

    // How many browsers this scope has started.
    int started() const { return m_started; }

private:
    friend class ChromiumInstance;
    SharedBrowserScope *m_outer;
    std::map<QStringList, std::shared_ptr<ChromiumInstance>> m_instances; // by launch plan
    int m_started = 0;
};

} // namespace vellumar
