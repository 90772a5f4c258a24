#include "fakes/FakeXmlRpcServer.h"

#include <QRegularExpression>
#include <httplib.h>

namespace vellumar::test {

FakeXmlRpcServer::FakeXmlRpcServer()
{
    m_server.http().Post("/xmlrpc.php", [this](const httplib::Request &req, httplib::Response &res) {
        RecordedXmlRpcCall call;
        call.body = QByteArray::fromStdString(req.body);
        static const QRegularExpression methodName(QStringLiteral("<methodName>([^<]*)</methodName>"));
        call.method = methodName.match(QString::fromUtf8(call.body)).captured(1);
        call.hasUserAgent = req.has_header("User-Agent");
        call.userAgent = QByteArray::fromStdString(req.get_header_value("User-Agent"));
        call.contentType = QByteArray::fromStdString(req.get_header_value("Content-Type"));
        call.clientPort = req.remote_port;
        Reply reply{200, faultResponse(-32601, QStringLiteral("server error. requested method %1 does not exist.").arg(call.method))};
        {
            std::lock_guard lock(m_mutex);
            m_calls.append(call);
            reply = m_replies.value(call.method, reply);
        }
        if (reply.delayMs > 0)
            m_server.pause(reply.delayMs);
        res.status = reply.status;
        res.set_content(reply.body.toStdString(), "text/xml; charset=UTF-8");
    });
    m_server.start();
}

QString FakeXmlRpcServer::url() const
{
    return m_server.url(QStringLiteral("/xmlrpc.php"));
}

void FakeXmlRpcServer::setReply(const QString &method, const Reply &reply)
{
    std::lock_guard lock(m_mutex);
    m_replies.insert(method, reply);
}

QList<RecordedXmlRpcCall> FakeXmlRpcServer::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QByteArray FakeXmlRpcServer::valueResponse(const QString &typedValue)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<methodResponse>\n  <params>\n"
                          "    <param>\n      <value>\n      %1\n      </value>\n    </param>\n"
                          "  </params>\n</methodResponse>\n")
        .arg(typedValue)
        .toUtf8();
}

QByteArray FakeXmlRpcServer::faultResponse(int code, const QString &message)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<methodResponse>\n  <fault>\n"
                          "    <value>\n      <struct>\n        <member>\n          <name>faultCode</name>\n"
                          "          <value><int>%1</int></value>\n        </member>\n        <member>\n"
                          "          <name>faultString</name>\n          <value><string>%2</string></value>\n"
                          "        </member>\n      </struct>\n    </value>\n  </fault>\n</methodResponse>\n")
        .arg(code)
        .arg(message)
        .toUtf8();
}

QByteArray FakeXmlRpcServer::categoryList(const QList<QPair<QString, QString>> &categories, const QString &idType)
{
    QString items;
    for (const auto &[id, name] : categories)
        items += QStringLiteral("  <value><struct>\n"
                                "  <member><name>categoryId</name><value><%1>%2</%1></value></member>\n"
                                "  <member><name>categoryName</name><value><string>%3</string></value></member>\n"
                                "</struct></value>\n")
                     .arg(idType, id, name);
    return valueResponse(QStringLiteral("<array><data>\n%1</data></array>").arg(items));
}

void FakeXmlRpcServer::answerAsWordPress(const QString &postId)
{
    setReply(QStringLiteral("metaWeblog.newPost"), {200, valueResponse(QStringLiteral("<string>%1</string>").arg(postId))});
    setReply(QStringLiteral("mt.getCategoryList"),
             {200, categoryList({{QStringLiteral("1"), QStringLiteral("Uncategorized")}, {QStringLiteral("4"), QStringLiteral("News")}})});
    setReply(QStringLiteral("mt.setPostCategories"), {200, valueResponse(QStringLiteral("<boolean>1</boolean>"))});
    setReply(QStringLiteral("mt.publishPost"), {200, valueResponse(QStringLiteral("<boolean>1</boolean>"))});
}

QList<RecordedXmlRpcCall> FakeXmlRpcServer::calls(const QString &method) const
{
    QList<RecordedXmlRpcCall> found;
    for (const RecordedXmlRpcCall &call : calls())
        if (call.method == method)
            found << call;
    return found;
}

} // namespace vellumar::test
