#pragma once
// The browser's own page-load events, over WebDriver BiDi: a WebSocket to the session's
// BiDi address (ChromeDriver gives it when the session asks for webSocketUrl), subscribed
// to browsingContext.load. Counts the loads, so that a page wait sleeps until the next one
// instead of asking the page again and again. Lives on the thread that made it; events
// arrive while that thread's event loop runs.
#include <QString>
#include <memory>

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

    // Load events received so far, for any frame of the page.
    quint64 loads() const { return m_loads; }
    // Sleeps in the event loop until more than seen loads have arrived, ms have passed,
    // the connection ends, or a stop is requested (checked every 0.1 s). Throws
    // RunStopped on a stop request.
    void waitForLoad(quint64 seen, int ms);
    bool connected() const;

private:
    BrowserEvents();
    void received(const QString &message);

    std::unique_ptr<QWebSocket> m_socket;
    quint64 m_loads = 0;
    int m_lastReplyId = 0;
    bool m_subscribeFailed = false;
};

} // namespace vellumar
