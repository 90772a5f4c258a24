#pragma once
// The DevTools protocol over a pipe to one Chromium. Starts the browser with
// --remote-debugging-pipe (its descriptors 3 and 4 are one end of a socket pair) in a
// process group of its own, and exchanges the protocol's JSON messages, each ended by a
// NUL byte. Replies and events are read while a call waits, and the calling thread's
// event loop goes on meanwhile (window events included). Lives on the thread that made it.
//
// Chromium ends by itself when this end of the pipe closes, so a browser never outlives
// the program.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace vellumar {

class DevToolsPipe {
public:
    // Starts program with arguments (and --remote-debugging-pipe), its error output going
    // to the file errorLog (none when empty). Throws BrowserError when it cannot be
    // started.
    DevToolsPipe(const QString &program, const QStringList &arguments, const QString &errorLog = {});
    // Ends the browser's process group at once.
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe &) = delete;
    DevToolsPipe &operator=(const DevToolsPipe &) = delete;

    pid_t pid() const { return m_pid; }
    // Whether the browser has closed its end (it ended, or is ending).
    bool closed() const { return m_closed; }

    struct Reply {
        QJsonObject result;
        QString error; // the protocol's error message; empty on success
    };
    // Sends a command (to the attached target sessionId, or to the browser itself when it
    // is empty) and waits for its reply. Throws RunStopped on a stop request, and
    // BrowserError when the browser has ended or timeoutMs (when not negative) has passed.
    Reply call(const QString &method, const QJsonObject &params = {}, const QString &sessionId = {},
               int timeoutMs = -1);
    // Sends a command whose reply is not waited for.
    void post(const QString &method, const QJsonObject &params = {}, const QString &sessionId = {});

    // Called for each event as it is read: its method, parameters and target session.
    using EventHandler = std::function<void(const QString &method, const QJsonObject &params, const QString &sessionId)>;
    void setEventHandler(EventHandler handler) { m_onEvent = std::move(handler); }
    // Reads and handles what has arrived, without waiting.
    void readArrived();
    // Handles arrivals until done() holds (true), ms have passed or the browser has closed
    // its end (false). Throws RunStopped on a stop request.
    bool waitUntil(int ms, const std::function<bool()> &done);

    // Ends the browser. Gracefully: asks it to close and gives its process group up to
    // 3 s to end; otherwise (and after that) kills the group. Reaps the browser.
    void end(bool graceful);

private:
    int send(const QString &method, const QJsonObject &params, const QString &sessionId);
    void flush();
    // Handles arrivals until done() holds, ms pass (ms < 0: no limit), the browser closes
    // its end, or (when stoppable) a stop is requested; true when done() held.
    bool pump(int ms, const std::function<bool()> &done, bool stoppable);
    void dispatch(const QByteArray &message);
    void reap();

    pid_t m_pid = -1;
    int m_fd = -1; // this end of the socket pair, non-blocking
    bool m_closed = false;
    int m_nextId = 0;
    QByteArray m_in;
    qsizetype m_scanned = 0; // m_in holds no NUL before this
    QByteArray m_out;
    std::map<int, std::optional<Reply>> m_awaited; // the calls waiting, and their replies once come
    EventHandler m_onEvent;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    std::function<void()> m_wake; // set while a pump runs the event loop
};

} // namespace vellumar
