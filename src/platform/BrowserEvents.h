#pragma once
// The browser's own navigation events, over WebDriver BiDi: a WebSocket to the session's
// BiDi address (ChromeDriver gives it when the session asks for webSocketUrl), subscribed
// to the top-level page's navigation events (started; loaded; failed, aborted or only a
// fragment change). A page wait sleeps until the next one instead of asking the page
// again and again. Lives on the thread that made it; events arrive while that thread's
// event loop runs.
#include <QString>
#include <memory>

class QJsonObject;
class QWebSocket;

namespace vellumar {

class BrowserEvents {
public:
    // Connects and subscribes; returns null when the address is empty or the connection
    // or the subscription fails within a few seconds (the caller then polls).
    static std::unique_ptr<BrowserEvents> connect(const QString &webSocketUrl);
    ~BrowserEvents();
    BrowserEvents(const BrowserEvents &) = delete;
    BrowserEvents &operator=(const BrowserEvents &) = delete;

    // Navigation events of the top-level page received so far, and its loads.
    quint64 events() const { return m_events; }
    quint64 loads() const { return m_loads; }
    // Navigations of the top-level page that failed (no answer, unknown host, ...).
    quint64 failures() const { return m_failures; }
    // When (ms since the epoch, the browser's clock) the last navigation of the top-level
    // page that has loaded had started; 0 before any.
    qint64 lastLoadStartedAt() const { return m_lastLoadStartedAt; }
    // When the last navigation of the top-level page started; 0 before any.
    qint64 lastStartedAt() const { return m_startedAt; }
    // Whether a navigation of the top-level page has started and not yet ended.
    bool navigationPending() const { return m_pending; }
    // Sleeps in the event loop until more than seen events have arrived, ms have passed,
    // the connection ends, or a stop is requested (checked every 0.1 s). Throws
    // RunStopped on a stop request.
    void waitForEvent(quint64 seen, int ms);
    bool connected() const;

private:
    BrowserEvents();
    void received(const QString &message);
    bool command(int id, const QString &method, const QJsonObject &params);

    std::unique_ptr<QWebSocket> m_socket;
    QString m_topContext;
    quint64 m_events = 0;
    quint64 m_loads = 0;
    quint64 m_failures = 0;
    bool m_pending = false;
    QString m_startedNavigation; // the id of the last navigation started
    qint64 m_startedAt = 0;
    qint64 m_lastLoadStartedAt = 0;
    int m_lastReplyId = 0;
    int m_failedId = 0;
    std::unique_ptr<QJsonObject> m_lastResult;
};

} // namespace vellumar
