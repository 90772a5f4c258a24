#pragma once
// A local XML-RPC endpoint on loopback that answers each method with a set reply and
// records every call it gets, headers and body as sent. As strict as WordPress's
// xmlrpc.php: a body that is not a well-formed methodCall gets fault -32700, a method
// without a reply fault -32601, and a call whose login (the second and third parameters)
// is not the blog's gets fault 403 "Incorrect username or password.".
#include "fakes/LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <mutex>

namespace vellumar::test {

struct RecordedXmlRpcCall {
    QString method;   // the methodName of the request
    QByteArray body;  // the request text as received
    QByteArray userAgent; // the User-Agent header's value
    bool hasUserAgent = false;
    QByteArray contentType;
    int clientPort = 0; // the client's port: calls on one connection share it
    QStringList params; // the text of each parameter that is a plain value ("" for a struct or array)
};


class FakeXmlRpcServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0; // the answer comes this late (the request is recorded at once)
    };

    // A blog whose login is user and password.
    explicit FakeXmlRpcServer(const QString &user = QStringLiteral("taro"),
                              const QString &password = QStringLiteral("pw-secret"));

    // http://127.0.0.1:PORT/xmlrpc.php
    QString url() const;
    // The reply to every later call of method; a method without one gets fault -32601.
    void setReply(const QString &method, const Reply &reply);
    QList<RecordedXmlRpcCall> calls() const;
    // The login the blog takes from now on.
    void setLogin(const QString &user, const QString &password);
    // From now on answers the four calls of a publish as a WordPress would (replies set
    // for them before are dropped; one set later counts): newPost with a new post id each
    // time (firstPostId, then one more for each post; a second call goes on numbering), a
    // category list of Uncategorized (1) and News (4), true to setPostCategories and
    // publishPost of a post it made and fault 404 "Invalid post ID." for any other id.
    void answerAsWordPress(int firstPostId = 101);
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
    Reply answer(const RecordedXmlRpcCall &call, bool wellFormed);

    mutable std::mutex m_mutex;
    QString m_user;
    QString m_password;
    bool m_asWordPress = false;
    int m_nextPostId = 0;
    QStringList m_postIds; // the posts made, as answerAsWordPress numbers them
    QMap<QString, Reply> m_replies;
    QList<RecordedXmlRpcCall> m_calls;
    LoopbackServer m_server; // last: stopped before the replies and calls go
};

} // namespace vellumar::test
