#pragma once
// The page's navigations as its DevTools events tell them, and the document token that
// tells an action's page from a new one. One clock for all of it: microseconds on this
// program's steady clock (a navigation a script asked for and the action that follows its
// reply often fall within one millisecond).
#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <deque>

namespace vellumar {

struct PageEvents {
    // Navigation events of the page (a start, a load, an end) read so far, and its loads.
    quint64 events = 0;
    quint64 loads = 0;
    // Whether a navigation has started and not yet ended.
    bool pending = false;
    // When the last navigation started (or was asked for), and when the last one that has
    // loaded had started; 0 before any.
    qint64 lastStartedAt = 0;
    qint64 lastLoadStartedAt = 0;
};

class NavigationTracker {
public:
    // The page's main frame (its target id).
    explicit NavigationTracker(QString mainFrame = {}) : m_mainFrame(std::move(mainFrame)) {}
    void setMainFrame(const QString &frame) { m_mainFrame = frame; }

    // Takes one event of the page; false when it is not a navigation event.
    bool onEvent(const QString &method, const QJsonObject &params);

    const PageEvents &events() const { return m_events; }

    // The token of the document current when the last action that may navigate began.
    // beginAction() makes a new one (the action's script stamps it on the document);
    // actionEnded() notes when the action returned.
    QString beginAction();
    // Begins a navigation the browser is asked for (Page.navigate): nothing is stamped on
    // the document; navigationStarted() takes the loader the browser names for it, whose
    // document is then the action's new page.
    void beginNavigation();
    void navigationStarted(const QString &loaderId) { m_awaitedLoader = loaderId; }
    // For a page made at its first address: the loader of the page's first navigation is
    // the one awaited (beginNavigation() first).
    void awaitFirstNavigation() { m_awaitedLoader = QLatin1String(kFirstLoader); }
    // Whether the current document is the browser's error page for an address that did
    // not load.
    bool documentFailed() const { return m_documentFailed; }
    // The page's current document as the browser tells it when asked (its events may have
    // gone before they were on): a document other than the first blank one counts as
    // committed by the navigation the action began, as its Page.frameNavigated would.
    void documentFound(const QString &loaderId, const QString &url, bool failed);
    // Whether the action is a navigation told by its loader, and whether that loader's
    // document has replaced the one the action began on.
    bool awaitsLoader() const { return !m_awaitedLoader.isEmpty(); }
    bool awaitedDocumentCommitted() const { return m_documentLoader == m_awaitedLoader; }
    void actionEnded();
    const QString &token() const { return m_token; }
    // When the last action began; 0 before any.
    qint64 actionBeganAt() const { return m_actionBeganAt; }
    // Milliseconds since the last action began or returned, whichever is later; -1 before any.
    qint64 msSinceAction() const;

    static qint64 nowUs();

private:
    static constexpr char kFirstLoader[] = "(the first)"; // no loader id looks so
    void adoptFirstLoader(const QString &loaderId);

    QString m_mainFrame;
    PageEvents m_events;
    bool m_navigationEvents = false; // the browser tells each navigation's start
    qint64 m_requestedAt = 0;        // when a navigation not yet started was asked for
    std::deque<std::pair<QString, qint64>> m_startedAt; // the last navigations (loader id): when each started
    qint64 m_documentStartedAt = 0;  // when the navigation of the current document started
    QString m_documentLoader;        // the loader of the current document
    bool m_documentFailed = false;   // the current document is an error page
    QString m_awaitedLoader;         // the loader of the navigation the action asked for
    QString m_token;
    qint64 m_actionBeganAt = 0;
    qint64 m_actionTouchedAt = 0;    // when the action began or returned
};

} // namespace vellumar
