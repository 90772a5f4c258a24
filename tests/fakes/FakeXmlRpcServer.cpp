#include "fakes/FakeXmlRpcServer.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <httplib.h>

namespace vellumar::test {

namespace {

// Reads a methodCall: its method name and the text of each parameter that is a plain
// value. false when the body is not well-formed XML or not a methodCall.
bool readMethodCall(const QByteArray &body, QString &method, QStringList &params)
{
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("methodCall"))
        return false;
    int depth = 1;          // elements open below the document
    int valueDepth = 0;     // the depth of the open parameter's <value>, or 0
    bool typed = false;     // the open parameter's value is inside a type element
    bool plain = true;      // the open parameter holds no struct or array
    QString text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto name = xml.name();
            if (name == QLatin1String("methodName") && depth == 2) {
                method = xml.readElementText();
                --depth;
            } else if (name == QLatin1String("value") && depth == 4 && valueDepth == 0) {
                valueDepth = depth;
                typed = false;
                plain = true;
                text.clear();
            } else if (valueDepth && depth == valueDepth + 1) {
                typed = true;
                plain = name != QLatin1String("struct") && name != QLatin1String("array");
                text.clear();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == valueDepth) {
                params << (plain ? text : QString());
                valueDepth = 0;
            }
            --depth;
        } else if (token == QXmlStreamReader::Characters && valueDepth
                   && (depth == valueDepth + 1 || (depth == valueDepth && !typed))) {
            text += xml.text();
        }
    }
    return !xml.hasError() && !method.isEmpty();
}

} // namespace

FakeXmlRpcServer::FakeXmlRpcServer(const QString &user, const QString &password) : m_user(user), m_password(password)
{
    m_server.http().Post("/xmlrpc.php", [this](const httplib::Request &req, httplib::Response &res) {
        RecordedXmlRpcCall call;
        call.body = QByteArray::fromStdString(req.body);
        const bool wellFormed = readMethodCall(call.body, call.method, call.params);
        call.hasUserAgent = req.has_header("User-Agent");
        call.userAgent = QByteArray::fromStdString(req.get_header_value("User-Agent"));
        call.contentType = QByteArray::fromStdString(req.get_header_value("Content-Type"));
        call.clientPort = req.remote_port;
        const Reply reply = answer(call, wellFormed);
        if (reply.delayMs > 0)
            m_server.pause(reply.delayMs);
        res.status = reply.status;
        res.set_content(reply.body.toStdString(), "text/xml; charset=UTF-8");
    });
    m_server.start();
}

// In xmlrpc.php's order: the parse, the method, the login, then the method's own answer.
FakeXmlRpcServer::Reply FakeXmlRpcServer::answer(const RecordedXmlRpcCall &call, bool wellFormed)
{
    std::lock_guard lock(m_mutex);
    m_calls.append(call);
    if (!wellFormed)
        return {200, faultResponse(-32700, QStringLiteral("parse error. not well formed"))};
    static const QStringList wordPressMethods = {QStringLiteral("metaWeblog.newPost"), QStringLiteral("mt.getCategoryList"),
                                                 QStringLiteral("mt.setPostCategories"), QStringLiteral("mt.publishPost")};
    const bool known = m_replies.contains(call.method) || (m_asWordPress && wordPressMethods.contains(call.method));
    if (!known)
        return {200, faultResponse(-32601, QStringLiteral("server error. requested method %1 does not exist.").arg(call.method))};
    if (call.params.size() < 3 || call.params[1] != m_user || call.params[2] != m_password)
        return {200, faultResponse(403, QStringLiteral("Incorrect username or password."))};
    if (m_replies.contains(call.method))
        return m_replies.value(call.method);
    const auto value = [](const QString &typedValue) { return Reply{200, valueResponse(typedValue)}; };
    if (call.method == QLatin1String("metaWeblog.newPost")) {
        m_postIds << QString::number(m_nextPostId++);
        return value(QStringLiteral("<string>%1</string>").arg(m_postIds.last()));
    }
    if (call.method == QLatin1String("mt.getCategoryList"))
        return {200, categoryList({{QStringLiteral("1"), QStringLiteral("Uncategorized")}, {QStringLiteral("4"), QStringLiteral("News")}})};
    if (!m_postIds.contains(call.params[0]))
        return {200, faultResponse(404, QStringLiteral("Invalid post ID."))};
    return value(QStringLiteral("<boolean>1</boolean>"));
}

void FakeXmlRpcServer::setLogin(const QString &user, const QString &password)
{
    std::lock_guard lock(m_mutex);
    m_user = user;
    m_password = password;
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

void FakeXmlRpcServer::answerAsWordPress(int firstPostId)
{
    std::lock_guard lock(m_mutex);
    m_asWordPress = true;
    m_nextPostId = std::max(m_nextPostId, firstPostId); // the numbering goes on
    for (const QString &method : {QStringLiteral("metaWeblog.newPost"), QStringLiteral("mt.getCategoryList"),
                                  QStringLiteral("mt.setPostCategories"), QStringLiteral("mt.publishPost")})
        m_replies.remove(method);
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
