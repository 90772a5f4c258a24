#include "platform/browser/DevToolsPipe.h"

#include "platform/EventLoopWait.h"
#include "platform/http/NetworkMessages.h"
#include "platform/RunControl.h"
#include "platform/UnexpectedError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vellumar {

Q_LOGGING_CATEGORY(lcCdp, "vellumar.cdp", QtWarningMsg)

namespace {

// What the trace shows of a command: never a script or its arguments, which may hold a
// password; an address without its user part or query.
QString traced(const QString &method, const QJsonObject &params)
{
    const QString url = params.value(QLatin1String("url")).toString();
    if (url.isEmpty())
        return method;
    return method + QLatin1Char(' ')
           + QUrl(url).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

ProtocolError::ProtocolError(const QString &method, int code, const QString &protocolMessage)
    : BrowserError(QCoreApplication::translate("Browser", "The browser could not carry out a command.")
                   + detailLine(method + QStringLiteral(": ") + protocolMessage.section(QLatin1Char('\n'), 0, 0))),
      m_code(code), m_protocolMessage(protocolMessage)
{
}

DevToolsPipe::DevToolsPipe(int fd) : m_fd(fd)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_readNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    // A slot must not throw: nothing above it could catch it (an event handler may post
    // to a pipe that has just closed).
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] {
        runInSlot("the browser pipe's reader", [this] {
            readArrived();
            wakeWaiters();
        });
    });
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] {
        runInSlot("the browser pipe's writer", [this] {
            flush();
            wakeWaiters();
        });
    });
}

DevToolsPipe::~DevToolsPipe()
{
    close();
}

void DevToolsPipe::close()
{
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_closed = true;
}

void DevToolsPipe::markClosed()
{
    if (!m_closed)
        qCDebug(lcCdp) << "the browser closed the pipe";
    m_closed = true;
    if (m_readNotifier)
        m_readNotifier->setEnabled(false);
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
}

int DevToolsPipe::send(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    const int id = ++m_nextId;
    QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    if (!sessionId.isEmpty())
        message.insert(QStringLiteral("sessionId"), sessionId);
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    qCDebug(lcCdp).noquote() << "->" << id << traced(method, params) << sessionId.left(8) << bytes.size() << "bytes";
    m_out += bytes;
    m_out += '\0';
    flush();
    return id;
}

bool DevToolsPipe::post(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    if (m_closed)
        return false;
    send(method, params, sessionId);
    return true;
}

QJsonObject DevToolsPipe::call(const QString &method, const QJsonObject &params, const QString &sessionId,
                               std::optional<int> timeout)
{
    return callTogether({Command{method, params, sessionId}}, timeout).constFirst();
}

BrowserEnded DevToolsPipe::ended() { return BrowserEnded(QCoreApplication::translate("Browser", "The browser has ended.")); }

BrowserError DevToolsPipe::noAnswer(int timeoutMs)
{
    return BrowserError(QCoreApplication::translate("Browser", "The browser did not answer within %1 seconds; "
                                                               "its page may be stuck.")
                            .arg(timeoutMs / 1000));
}

QList<QJsonObject> DevToolsPipe::callTogether(const QList<Command> &commands, std::optional<int> timeout)
{
    std::vector<int> ids;
    try {
        for (const Command &c : commands)
            ids.push_back(startCall(c));
    } catch (...) {
        for (const int id : ids)
            dropCall(id);
        throw;
    }
    return finishAll(ids, timeout.value_or(m_callTimeoutMs));
}

int DevToolsPipe::startCall(const Command &command)
{
    RunControl::throwIfStopRequested();
    if (m_closed)
        throw ended();
    const int id = send(command.method, command.params, command.sessionId);
    m_awaited[id]; // its reply is kept when it comes
    m_methods[id] = command.method;
    return id;
}

QJsonObject DevToolsPipe::finishCall(int id, std::optional<int> timeout)
{
    return finishAll({id}, timeout.value_or(m_callTimeoutMs)).constFirst();
}

void DevToolsPipe::dropCall(int id)
{
    m_awaited.erase(id);
    m_methods.erase(id);
}

bool DevToolsPipe::answered(int id) const
{
    const auto awaited = m_awaited.find(id);
    return awaited != m_awaited.end() && awaited->second.has_value();
}

QList<QJsonObject> DevToolsPipe::finishAll(const std::vector<int> &ids, int timeoutMs)
{
    struct Forget {
        DevToolsPipe &pipe;
        const std::vector<int> &ids;
        ~Forget()
        {
            for (const int id : ids)
                pipe.dropCall(id);
        }
    } forget{*this, ids};
    RunControl::throwIfStopRequested();
    const auto allCame = [&] {
        return std::all_of(ids.begin(), ids.end(), [&](int id) { return m_awaited.at(id).has_value(); });
    };
    if (!allCame() && !waitUntil(timeoutMs, allCame)) {
        if (m_closed)
            throw ended();
        for (const int id : ids)
            if (!m_awaited.at(id))
                qCDebug(lcCdp).noquote() << "timed out:" << id << m_methods[id];
        throw noAnswer(timeoutMs);
    }
    QList<QJsonObject> results;
    for (const int id : ids) {
        const Reply &reply = *m_awaited.at(id);
        if (reply.error)
            throw ProtocolError(m_methods[id], reply.error->first, reply.error->second);
        results.append(reply.result);
    }
    return results;
}

void DevToolsPipe::flush()
{
    while (!m_out.isEmpty() && !m_closed) {
        const ssize_t n = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
        if (n > 0) {
            m_out.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        markClosed(); // the browser has gone
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_out.isEmpty() && !m_closed);
}

void DevToolsPipe::readArrived()
{
    if (m_fd < 0)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_in.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            markClosed();
        break;
    }
    qsizetype start = 0;
    for (qsizetype end; (end = m_in.indexOf('\0', std::max(start, m_scanned))) >= 0; start = end + 1)
        dispatch(QByteArray::fromRawData(m_in.constData() + start, end - start));
    if (start > 0)
        m_in.remove(0, start);
    m_scanned = m_in.size();
}

void DevToolsPipe::dispatch(const QByteArray &message)
{
    const QJsonObject o = QJsonDocument::fromJson(message).object();
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isUndefined()) {
        const int n = id.toInt();
        const auto awaited = m_awaited.find(n);
        if (awaited == m_awaited.end())
            return;
        Reply reply;
        reply.result = o.value(QLatin1String("result")).toObject();
        if (o.contains(QLatin1String("error"))) {
            const QJsonObject error = o.value(QLatin1String("error")).toObject();
            QString text = error.value(QLatin1String("message")).toString();
            if (text.isEmpty())
                text = QStringLiteral("unknown error");
            reply.error.emplace(error.value(QLatin1String("code")).toInt(), text);
            qCDebug(lcCdp).noquote() << "<-" << n << m_methods[n] << "error" << reply.error->first << text;
        } else {
            qCDebug(lcCdp).noquote() << "<-" << n << m_methods[n] << message.size() << "bytes";
        }
        awaited->second = std::move(reply);
        return;
    }
    const QString method = o.value(QLatin1String("method")).toString();
    const QJsonObject params = o.value(QLatin1String("params")).toObject();
    qCDebug(lcCdp).noquote() << "event" << traced(method, params);
    if (m_onEvent)
        m_onEvent(method, params, o.value(QLatin1String("sessionId")).toString());
}

bool DevToolsPipe::waitUntil(int ms, const std::function<bool()> &done, bool stoppable)
{
    if (stoppable)
        RunControl::throwIfStopRequested();
    readArrived();
    const WaitEnd end = waitInEventLoop([&] { return done() || m_closed; }, ms, stoppable);
    throwIfStopped(end);
    return done();
}

} // namespace vellumar
