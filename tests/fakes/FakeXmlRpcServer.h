#pragma once
// A local XML-RPC endpoint on loopback that answers each method with a set reply and
// records every call it gets, headers and body as sent.
#include "fakes/LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <mutex>

namespace vellumar::test {

struct RecordedXmlRpcCall {
    QString method;   // the methodName of the request
    QByteArray body;  // the request text as received
    QByteArray userAgent; // the User-Agent header's value
    bool hasUserAgent = false;
    QByteArray contentType;
    int clientPort = 0; // the client's port: calls on one connection share it
};

class FakeXmlRpcServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0; // the answer comes this late (the request is recorded at once)
    };

    FakeXmlRpcServer();

    // http://127.0.0.1:PORT/xmlrpc.php
    QString url() const;
    // The reply to every later call of method; a method without one gets fault -32601.
    void setReply(const QString &method, const Reply &reply);
    QList<RecordedXmlRpcCall> calls() const;
    // Answers the four calls of a publish as a WordPress would: newPost with post id
    // postId, a category list of Uncategorized (1) and News (4), true to the others.
    void answerAsWordPress(const QString &postId = QStringLiteral("101"));
    // The calls of one method, in order.
    QList<RecordedXmlRpcCall> calls(const QString &method) const;

    // Answer bodies as WordPress writes them.
    static QByteArray valueResponse(const QString &typedValue); // e.g. "<string>12</string>"
    static QByteArray faultResponse(int code, const QString &message);
    // A category list; each entry is (id, name as it stands in the raw XML), the id as
    // the element idType ("int", "i4" or "string").
    static QByteArray categoryList(const QList<QPair<QString, QString>> &categories,
                                   const QString &idType = QStringLiteral("int"));

private:
    mutable std::mutex m_mutex;
    QMap<QString, Reply> m_replies;
    QList<RecordedXmlRpcCall> m_calls;
    LoopbackServer m_server; // last: stopped before the replies and calls go
};

} // namespace vellumar::test
