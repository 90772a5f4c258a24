#include "platform/BrowserEvents.h"

#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTimer>
#include <QWebSocket>

namespace vellumar {
namespace {

constexpr int kSetUpMs = 5000;
constexpr int kStopCheckMs = 100;

const char kStarted[] = "browsingContext.navigationStarted";
const char kLoad[] = "browsingContext.load";
const char kFailed[] = "browsingContext.navigationFailed";
// Ends of a navigation that bring no load event.
const char *const kEndedWithoutLoad[] = {"browsingContext.navigationFailed", "browsingContext.navigationAborted",
                                         "browsingContext.fragmentNavigated"};

// Runs the event loop until done() holds, ms pass, the connection ends, or a stop is
// requested.
template <typename Done>
void runUntil(QWebSocket &socket, int ms, Done done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&loop] {
        if (RunControl::stopRequested())
            loop.quit();
    });
    auto check = [&loop, &done] {
        if (done())
            loop.quit();
    };
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, check);
    QObject::connect(&socket, &QWebSocket::connected, &loop, check);
    QObject::connect(&socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &loop, &QEventLoop::quit);
    deadline.start(ms);
    stopCheck.start(kStopCheckMs);
    loop.exec();
}

} // namespace

BrowserEvents::BrowserEvents() : m_socket(std::make_unique<QWebSocket>()), m_lastResult(std::make_unique<QJsonObject>()) {}

BrowserEvents::~BrowserEvents()
{
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
    }
}

std::unique_ptr<BrowserEvents> BrowserEvents::connect(const QString &webSocketUrl)
{
    if (webSocketUrl.isEmpty() || !QCoreApplication::instance())
        return nullptr;
    std::unique_ptr<BrowserEvents> events(new BrowserEvents);
    QWebSocket &socket = *events->m_socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    BrowserEvents *self = events.get();
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                     [self](const QString &message) { self->received(message); });
    socket.open(QUrl(webSocketUrl));
    runUntil(socket, kSetUpMs, [&socket] { return socket.state() == QAbstractSocket::ConnectedState; });
    if (socket.state() != QAbstractSocket::ConnectedState)
        return nullptr;

    // The page the session drives: the one top-level browsing context it has at the start.
    if (!self->command(1, QStringLiteral("browsingContext.getTree"), QJsonObject{{QStringLiteral("maxDepth"), 0}}))
        return nullptr;
    const QJsonArray contexts = self->m_lastResult->value(QStringLiteral("contexts")).toArray();
    self->m_topContext = contexts.first().toObject().value(QStringLiteral("context")).toString();
    if (contexts.size() != 1 || self->m_topContext.isEmpty())
        return nullptr;
    QJsonArray names{QLatin1String(kStarted), QLatin1String(kLoad)};
    for (const char *name : kEndedWithoutLoad)
        names.append(QLatin1String(name));
    if (!self->command(2, QStringLiteral("session.subscribe"),
                       QJsonObject{{QStringLiteral("events"), names}}))
        return nullptr;
    return events;
}

bool BrowserEvents::command(int id, const QString &method, const QJsonObject &params)
{
    const QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    runUntil(*m_socket, kSetUpMs, [this, id] { return m_lastReplyId == id || m_failedId == id; });
    return m_lastReplyId == id && connected();
}

bool BrowserEvents::connected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void BrowserEvents::received(const QString &message)
{
    const QJsonObject o = QJsonDocument::fromJson(message.toUtf8()).object();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("event")) {
        const QJsonObject params = o.value(QStringLiteral("params")).toObject();
        if (params.value(QStringLiteral("context")).toString() != m_topContext)
            return;
        const QString method = o.value(QStringLiteral("method")).toString();
        const QString navigation = params.value(QStringLiteral("navigation")).toString();
        if (method == QLatin1String(kStarted)) {
            m_pending = true;
            m_startedNavigation = navigation;
            m_startedAt = qint64(params.value(QStringLiteral("timestamp")).toDouble());
        } else if (method == QLatin1String(kLoad)) {
            m_pending = false;
            ++m_loads;
            if (!navigation.isEmpty() && navigation == m_startedNavigation)
                m_lastLoadStartedAt = m_startedAt;
        } else {
            m_pending = false;
            m_failures += method == QLatin1String(kFailed);
        }
        ++m_events;
    } else if (type == QLatin1String("success")) {
        *m_lastResult = o.value(QStringLiteral("result")).toObject();
        m_lastReplyId = o.value(QStringLiteral("id")).toInt();
    } else if (type == QLatin1String("error")) {
        m_failedId = o.value(QStringLiteral("id")).toInt();
    }
}

void BrowserEvents::waitForEvent(quint64 seen, int ms)
{
    RunControl::throwIfStopRequested();
    if (ms > 0 && connected())
        runUntil(*m_socket, ms, [this, seen] { return m_events > seen; });
    RunControl::throwIfStopRequested();
}

} // namespace vellumar
