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

// Runs the event loop until done() holds, ms pass, or a stop is requested.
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

BrowserEvents::BrowserEvents() : m_socket(std::make_unique<QWebSocket>()) {}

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
    const QJsonObject subscribe{
        {QStringLiteral("id"), 1},
        {QStringLiteral("method"), QStringLiteral("session.subscribe")},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("events"), QJsonArray{QStringLiteral("browsingContext.load")}}}}};
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(subscribe).toJson(QJsonDocument::Compact)));
    runUntil(socket, kSetUpMs, [self] { return self->m_lastReplyId == 1 || self->m_subscribeFailed; });
    if (self->m_lastReplyId != 1 || self->m_subscribeFailed || !events->connected())
        return nullptr;
    return events;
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
        if (o.value(QStringLiteral("method")).toString() == QLatin1String("browsingContext.load"))
            ++m_loads;
    } else if (type == QLatin1String("success")) {
        m_lastReplyId = o.value(QStringLiteral("id")).toInt();
    } else if (type == QLatin1String("error") && o.value(QStringLiteral("id")).toInt() == 1) {
        m_subscribeFailed = true;
    }
}

void BrowserEvents::waitForLoad(quint64 seen, int ms)
{
    RunControl::throwIfStopRequested();
    if (ms > 0 && connected())
        runUntil(*m_socket, ms, [this, seen] { return m_loads > seen; });
    RunControl::throwIfStopRequested();
}

} // namespace vellumar
