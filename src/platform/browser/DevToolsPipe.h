#pragma once
// The DevTools protocol over a pipe to one Chromium: its JSON messages, each ended by a
// NUL byte, on one socket (Chromium's descriptors 3 and 4). Commands are awaited by id
// with a time-out; events go to a handler as they are read. Replies and events are read
// while a call waits, and the calling thread's event loop goes on meanwhile (window
// events included). Lives on the thread that made it.
//
// Tracing: QT_LOGGING_RULES="vellumar.cdp=true" logs each command, reply and event (the
// method, its id, its size; never a script's arguments, which may hold a password).
#include "platform/Errors.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace vellumar {

Q_DECLARE_LOGGING_CATEGORY(lcCdp)

// The browser has ended (it crashed, was killed, or closed its end of the pipe).
class BrowserEnded : public BrowserError { using BrowserError::BrowserError; };
// The browser answered a command with a protocol error.
class ProtocolError : public BrowserError {
public:
    ProtocolError(const QString &method, int code, const QString &protocolMessage);
    int code() const { return m_code; }
    const QString &protocolMessage() const { return m_protocolMessage; }

private:
    int m_code;
    QString m_protocolMessage;
};

class DevToolsPipe {
public:
    // A call that takes longer than this has a page stuck in a script, or a browser that
    // no longer answers (the setting browser/call_timeout_s).
    static constexpr int kDefaultCallTimeoutMs = 180000;

    // Takes over fd, this end of the socket pair (made non-blocking here).
    explicit DevToolsPipe(int fd);
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe &) = delete;
    DevToolsPipe &operator=(const DevToolsPipe &) = delete;

    // Whether the browser has closed its end (it ended, or is ending).
    bool closed() const { return m_closed; }

    void setCallTimeoutMs(int ms) { m_callTimeoutMs = ms; }

    // Sends a command (to the attached target sessionId, or to the browser itself when it
    // is empty), waits for its reply and returns its result. Throws ProtocolError for an
    // error reply, BrowserEnded when the browser has ended, BrowserError when timeoutMs
    // (by default the call time-out) has passed, RunStopped on a stop request.
    QJsonObject call(const QString &method, const QJsonObject &params = {}, const QString &sessionId = {},
                     std::optional<int> timeoutMs = {});
    // Sends the commands at once and waits for all their replies, which it returns in
    // order; throws as call() does, for the first command that failed.
    struct Command {
        QString method;
        QJsonObject params;
        QString sessionId;
    };
    QList<QJsonObject> callTogether(const QList<Command> &commands, std::optional<int> timeoutMs = {});
    // A call in two halves, so that other work goes on while the browser carries it out:
    // startCall() sends the command and keeps its reply when it comes; finishCall() waits
    // for that reply and returns its result, throwing as call() does (the time-out counted
    // from finishCall()); dropCall() forgets a started call whose reply is no longer
    // wanted. Every started call is finished or dropped.
    int startCall(const Command &command);
    QJsonObject finishCall(int id, std::optional<int> timeoutMs = {});
    void dropCall(int id);
    // Whether the reply of a started call has been read.
    bool answered(int id) const;
    int callTimeoutMs() const { return m_callTimeoutMs; }
    // "The browser did not answer within ... seconds": what a call that timed out raises.
    static BrowserError noAnswer(int timeoutMs);
    // "The browser has ended.": what a call to a browser that has ended raises.
    static BrowserEnded ended();
    // Sends a command whose reply is not waited for; false when the browser has ended.
    // Never throws, so event handlers may post.
    bool post(const QString &method, const QJsonObject &params = {}, const QString &sessionId = {});

    // Called for each event as it is read: its method, parameters and target session.
    using EventHandler = std::function<void(const QString &method, const QJsonObject &params, const QString &sessionId)>;
    void setEventHandler(EventHandler handler) { m_onEvent = std::move(handler); }
    // Reads and handles what has arrived, without waiting.
    void readArrived();
    // Handles arrivals until done() holds (true), ms have passed or the browser has closed
    // its end (false). Throws RunStopped on a stop request (when stoppable).
    bool waitUntil(int ms, const std::function<bool()> &done, bool stoppable = true);
    // Closes this end: a browser still running ends by itself on this.
    void close();

private:
    int send(const QString &method, const QJsonObject &params, const QString &sessionId);
    // Waits for the replies of the started calls ids and returns their results in order;
    // forgets them whether it returns or throws.
    QList<QJsonObject> finishAll(const std::vector<int> &ids, int timeoutMs);
    void flush();
    void markClosed();
    void dispatch(const QByteArray &message);

    int m_fd = -1;
    int m_callTimeoutMs = kDefaultCallTimeoutMs;
    bool m_closed = false;
    int m_nextId = 0;
    QByteArray m_in;
    qsizetype m_scanned = 0; // m_in holds no NUL before this
    QByteArray m_out;
    struct Reply {
        QJsonObject result;
        std::optional<std::pair<int, QString>> error; // the protocol's code and message
    };
    std::map<int, std::optional<Reply>> m_awaited; // the calls waiting, and their replies once come
    std::map<int, QString> m_methods;              // the method of each call waiting, for the trace
    EventHandler m_onEvent;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
};

} // namespace vellumar
