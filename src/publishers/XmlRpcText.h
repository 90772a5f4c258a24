#pragma once
// The XML-RPC text of the WordPress publisher and the category list: request texts built
// from values, the one call as both make it, and what is read out of a raw answer (a
// fault, the category id, the post id, a struct member).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QDateTime;

namespace vellumar {

struct Environment;
class HttpRequest;
class XmlDocument;

// XML-RPC value texts, joined with nothing between them. Every inserted text is escaped
// (& < >), except that a text wrapped whole in "<![CDATA[" ... "]]>" travels as that CDATA
// section, with any "]]>" inside it split so that the section stays well formed.
namespace xmlrpc {
QString stringValue(const QString &text);
// A text cut out of a raw answer, still in its XML form: inserted as it is.
QString rawStringValue(const QString &xmlText);
QString booleanValue(bool value);
// "<dateTime.iso8601>20270105T22:00:00Z</dateTime.iso8601>": the moment in UTC, in the
// compact form WordPress's XML-RPC reads (it cuts the fields at fixed places) with "Z",
// so that the blog's own time zone does not shift it.
QString dateTimeValue(const QDateTime &moment);
// "<base64>" + the bytes in base64 + "</base64>".
QByteArray base64Value(const QByteArray &bytes);
QString member(const QString &name, const QString &value);
QString structValue(const QStringList &members);
QString arrayOfOne(const QString &element);
// "<?xml version=\"1.0\"?><methodCall><methodName>" ... "</params></methodCall>"; each
// parameter as "<param><value>" + value + "</value></param>".
QString requestText(const QString &methodName, const QStringList &paramValues);
// Appends the article body as a string value's text: the composer's CDATA section
// travels as a CDATA section, anything else escaped. Written straight into out, since the
// body is the one large part of a request.
void appendBodyText(QString &out, const QString &body);

// The faultString (with its faultCode) of a fault answer; nothing for any other answer.
std::optional<QString> faultOf(const QByteArray &body, const QString &contentType = QString());
// The same of an answer already parsed (an empty document holds no fault).
std::optional<QString> faultOf(const XmlDocument &doc);
// What the user can do about a refused call to url: the likely cause of an HTTP status or
// fault (403: user or password; 405 or "XML-RPC services are disabled": XML-RPC off) with
// its remedy, a redirect to reachedUrl, and an address that does not end in xmlrpc.php.
QStringList explainRefusal(int status, const QString &fault, const QString &url, const QString &reachedUrl);
// Whether a fault names its cause well enough (login, XML-RPC off) to need no line of its own.
bool faultNamesItsCause(const QString &fault);
} // namespace xmlrpc

// One call as both publishers make it: open("POST", url, false), an empty User-Agent
// header, send the request text with only characters XML 1.0 can carry (xmlCarriableText:
// form feeds and vertical tabs as line feeds, other controls left out) after a round trip
// through the working files' code page (a character it cannot hold arrives as '?').
void sendXmlRpc(HttpRequest &http, const QString &url, QString requestText, const Environment &env);
// The same with a request already in bytes (UTF-8), sent as it is.
void sendXmlRpcBytes(HttpRequest &http, const QString &url, const QByteArray &request);

// The id of the category whose whole categoryName value, exactly as the blog sent it, is
// name, in a raw mt.getCategoryList answer ("&" in name is looked for as "&amp;amp;", as
// WordPress lists it); the id may be sent as <int>, <i4> or <string>. An empty id when the
// category is listed only without an id; nothing when no category matches.
std::optional<QString> cutCategoryId(const QString &categoryList, const QString &name);
// The post id of a raw metaWeblog.newPost answer (<string>, <int> or <i4>); nothing when
// it is not a whole number.
std::optional<QString> cutPostId(const QString &newPostResponse);
// Whether id is a post id as WordPress gives them: decimal digits only.
bool isPostIdNumber(const QString &id);
// The value of the first struct member called name in a raw answer (<string>, <int> or
// <i4>, trimmed); nothing when there is none or it is empty.
std::optional<QString> cutMemberValue(const QString &answer, const QString &name);

} // namespace vellumar
