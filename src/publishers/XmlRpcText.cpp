#include "publishers/XmlRpcText.h"

#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/http/HttpRequest.h"
#include "platform/MarkupEscape.h"
#include "platform/http/NetworkMessages.h"
#include "platform/ReplaceAll.h"
#include "platform/TextCharset.h"
#include "platform/WordPressAddress.h"
#include "platform/XmlDocument.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace vellumar {
namespace {
// The context of the WordPress publisher's messages.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(WordPress)
};
} // namespace

namespace xmlrpc {

namespace {

const QString kCdataOpen = QStringLiteral("<![CDATA[");
const QString kCdataClose = QStringLiteral("]]>");

} // namespace

// A "]]>" inside the composer's CDATA section ends the section and opens a new one, so
// the text arrives unchanged.
void appendBodyText(QString &out, const QString &body)
{
    if (body.size() >= kCdataOpen.size() + kCdataClose.size() && body.startsWith(kCdataOpen)
        && body.endsWith(kCdataClose)) {
        const QStringView inner =
            QStringView(body).mid(kCdataOpen.size(), body.size() - kCdataOpen.size() - kCdataClose.size());
        out += kCdataOpen;
        qsizetype from = 0;
        for (qsizetype at; (at = inner.indexOf(kCdataClose, from)) >= 0; from = at + kCdataClose.size()) {
            out += inner.mid(from, at - from);
            out += QLatin1String("]]]]><![CDATA[>");
        }
        out += inner.mid(from);
        out += kCdataClose;
        return;
    }
    out += escapeText(body);
}

QString rawStringValue(const QString &xmlText)
{
    return QStringLiteral("<string>") + xmlText + QStringLiteral("</string>");
}

QString stringValue(const QString &text)
{
    return QStringLiteral("<string>") + escapeText(text) + QStringLiteral("</string>");
}

QString booleanValue(bool value)
{
    return value ? QStringLiteral("<boolean>1</boolean>") : QStringLiteral("<boolean>0</boolean>");
}

QString dateTimeValue(const QDateTime &moment)
{
    return QStringLiteral("<dateTime.iso8601>") + moment.toUTC().toString(QStringLiteral("yyyyMMddTHH:mm:ss"))
        + QStringLiteral("Z</dateTime.iso8601>");
}

QByteArray base64Value(const QByteArray &bytes)
{
    return "<base64>" + bytes.toBase64() + "</base64>";
}

QString member(const QString &name, const QString &value)
{
    return QStringLiteral("<member><name>") + name + QStringLiteral("</name><value>") + value
        + QStringLiteral("</value></member>");
}

QString structValue(const QStringList &members)
{
    return QStringLiteral("<struct>") + members.join(QString()) + QStringLiteral("</struct>");
}

QString arrayOfOne(const QString &element)
{
    return QStringLiteral("<array><data><value>") + element + QStringLiteral("</value></data></array>");
}

QString requestText(const QString &methodName, const QStringList &paramValues)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>") + methodName
        + QStringLiteral("</methodName><params>");
    for (const QString &value : paramValues)
        text += QStringLiteral("<param><value>") + value + QStringLiteral("</value></param>");
    return text + QStringLiteral("</params></methodCall>");
}

std::optional<QString> faultOf(const QByteArray &body, const QString &contentType)
{
    // No fault element without its name in the bytes (in any narrow charset): a long
    // answer is then not parsed for nothing.
    const QString charset = chooseCharset(body, contentType).name;
    const bool wide = charset.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive)
        || charset.startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive)
        || charset.startsWith(QLatin1String("UCS"), Qt::CaseInsensitive);
    if (!wide && !body.contains("<fault"))
        return std::nullopt;
    XmlDocument doc;
    if (!doc.loadXml(body, contentType))
        return std::nullopt;
    return faultOf(doc);
}


std::optional<QString> faultOf(const XmlDocument &doc)
{
    const XmlNodeList members = doc.selectNodes(QStringLiteral("/methodResponse/fault/value/struct/member"));
    if (!doc.selectSingleNode(QStringLiteral("/methodResponse/fault")))
        return std::nullopt;
    QString code;
    QString message;
    for (int i = 0; i < members.length(); ++i) {
        const QString name = members.item(i).selectSingleNode(QStringLiteral("name")).text().trimmed();
        const QString value = members.item(i).selectSingleNode(QStringLiteral("value")).text();
        if (name == QLatin1String("faultString"))
            message = value;
        else if (name == QLatin1String("faultCode"))
            code = value.trimmed();
    }
    if (message.isEmpty())
        message = QStringLiteral("an XML-RPC fault without a message");
    return code.isEmpty() ? message : QStringLiteral("%1 (fault %2)").arg(message, code);
}

namespace {

// The likely cause of a refusal that its status or fault names: 403 (user or password)
// or 405 / "XML-RPC services are disabled" (XML-RPC switched off).
enum class Refusal { Other, Login, XmlRpcOff };
Refusal refusalOf(int status, const QString &fault)
{
    if (status == 403 || fault.contains(QLatin1String("(fault 403)")))
        return Refusal::Login;
    if (status == 405 || fault.contains(QLatin1String("XML-RPC services are disabled"), Qt::CaseInsensitive)
        || fault.contains(QLatin1String("(fault 405)")))
        return Refusal::XmlRpcOff;
    return Refusal::Other;
}

bool endsInXmlRpcPhp(const QString &url)
{
    return QUrl(url.trimmed()).path().endsWith(QLatin1String("/xmlrpc.php"), Qt::CaseInsensitive);
}

} // namespace

QStringList explainRefusal(int status, const QString &fault, const QString &url, const QString &reachedUrl)
{
    QStringList lines;
    const QString typed = url.trimmed();
    const bool redirected = !reachedUrl.isEmpty() && shownAddress(reachedUrl) != shownAddress(typed);
    const Refusal refusal = refusalOf(status, fault);
    if (refusal == Refusal::Login) {
        lines << Text::tr("WordPress did not accept the user name or password.")
              << Text::tr("Check the \"ID\" and \"PassWord\" boxes.");
    } else if (redirected) {
        // The blog answers from elsewhere: the redirect is the likely cause, whatever the
        // status that followed it.
        lines << Text::tr("The address \"%1\" redirected to \"%2\". If that is the blog's address, enter it in "
                          "\"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\".")
                     .arg(shownAddress(typed), shownAddress(reachedUrl));
    } else if (refusal == Refusal::XmlRpcOff) {
        lines << Text::tr("The blog has XML-RPC switched off.")
              << Text::tr("Switch XML-RPC on for the blog (a plug-in or the web server may be blocking xmlrpc.php).");
    }
    // A blog with XML-RPC switched off or blocked (403, 405) can still take posts over its
    // REST API; not worth saying when a redirect is the cause.
    if (!redirected && isXmlRpcSwitchedOff(status, fault))
        lines << restApiSuggestion(typed);
    if (!endsInXmlRpcPhp(typed))
        lines << Text::tr("\"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\" needs the blog's XML-RPC address, which ends in xmlrpc.php (for "
                          "example https://example.com/xmlrpc.php).");
    return lines;
}

bool faultNamesItsCause(const QString &fault) { return refusalOf(0, fault) != Refusal::Other; }

} // namespace xmlrpc

void sendXmlRpc(HttpRequest &http, const QString &url, QString requestText, const Environment &env)
{
    // A UTF-8 code page holds every character: its round trip changes nothing, so the
    // text is encoded once. The text is let go before the transfer.
    // A character XML 1.0 cannot carry makes the whole request "not well formed".
    requestText = xmlCarriableText(requestText);
    const CodePage &codePage = env.folder.codePage();
    const QByteArray bytes = codePage.isUtf8() ? requestText.toUtf8() : codePage.roundTrip(requestText).toUtf8();
    requestText = QString();
    sendXmlRpcBytes(http, url, bytes);
}

void sendXmlRpcBytes(HttpRequest &http, const QString &url, const QByteArray &request)
{
    http.open(QStringLiteral("POST"), url, false);
    http.setCarriesCredentials(); // every call holds the login
    http.setRequestHeader(QStringLiteral("User-Agent"), QString());
    http.send(request);
}

namespace {

// "<value>" then the value typed as one of types, or untyped; capture 2 or 3 holds it
// whole, exactly as sent (blanks inside the value are part of it).
QString typedValuePattern(const QString &types)
{
    return QStringLiteral("<value>(?:\\s*<(%1)>([^<]*)</\\1>\\s*|([^<]*))</value>").arg(types);
}

QString capturedValue(const QRegularExpressionMatch &m)
{
    return m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
}

} // namespace

std::optional<QString> cutCategoryId(const QString &categoryList, const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // The form a name holding "&" takes in the raw list.
    const QString rawName = ReplaceAll(name, QStringLiteral("&"), QStringLiteral("&amp;amp;"));
    static const QRegularExpression nameMember(
        QStringLiteral("<name>\\s*categoryName\\s*</name>\\s*") + typedValuePattern(QStringLiteral("string")));
    static const QRegularExpression idMember(
        QStringLiteral("<name>\\s*categoryId\\s*</name>\\s*") + typedValuePattern(QStringLiteral("int|i4|string")));

    bool listedWithoutId = false;
    auto matches = nameMember.globalMatch(categoryList);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        // A whole value: News never matches Tokyo News.
        if (capturedValue(m) != rawName)
            continue;
        // The id is the categoryId member of the same struct.
        const qsizetype at = m.capturedStart();
        qsizetype begin = categoryList.lastIndexOf(QStringLiteral("<struct>"), at);
        qsizetype end = categoryList.indexOf(QStringLiteral("</struct>"), at);
        if (begin < 0)
            begin = 0;
        if (end < 0)
            end = categoryList.size();
        const QRegularExpressionMatch id = idMember.match(categoryList.mid(begin, end - begin));
        if (id.hasMatch() && !capturedValue(id).trimmed().isEmpty())
            return capturedValue(id).trimmed();
        listedWithoutId = true;
    }
    return listedWithoutId ? std::optional<QString>(QString()) : std::nullopt;
}

std::optional<QString> cutPostId(const QString &newPostResponse)
{
    static const QRegularExpression firstParam(QStringLiteral("<params>\\s*<param>\\s*")
                                               + typedValuePattern(QStringLiteral("string|int|i4")));
    const QRegularExpressionMatch m = firstParam.match(newPostResponse);
    if (!m.hasMatch())
        return std::nullopt;
    const QString id = capturedValue(m).trimmed();
    if (!isPostIdNumber(id))
        return std::nullopt;
    return id;
}

bool isPostIdNumber(const QString &id)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,19}$"));
    return digits.match(id).hasMatch();
}

std::optional<QString> cutMemberValue(const QString &answer, const QString &name)
{
    const QRegularExpression memberValue(QStringLiteral("<name>\\s*") + QRegularExpression::escape(name)
                                         + QStringLiteral("\\s*</name>\\s*") + typedValuePattern(QStringLiteral("string|int|i4")));
    const QRegularExpressionMatch m = memberValue.match(answer);
    if (!m.hasMatch() || capturedValue(m).trimmed().isEmpty())
        return std::nullopt;
    return capturedValue(m).trimmed();
}

} // namespace vellumar
