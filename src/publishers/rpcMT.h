#pragma once
// The WordPress XML-RPC publisher and the request texts it shares with the category list.
// PublishWordPress posts a draft (metaWeblog.newPost), reads the category list
// (mt.getCategoryList), files the post under the chosen category (mt.setPostCategories)
// and publishes it (mt.publishPost), all on one HttpRequest; it writes the dump "\xxx.txt".
#include "model/PostRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellumar {

struct Environment;
class HttpRequest;
class XmlDocument;

// XML-RPC value texts, joined with nothing between them. Every inserted text is escaped
// (& < >), except that a text wrapped whole in "<![CDATA[" ... "]]>" travels as that CDATA
// section, with any "]]>" inside it split so that the section stays well formed.
namespace xmlrpc {
QString stringValue(const QString &text);
QString booleanValue(bool value);
QString member(const QString &name, const QString &value);
QString structValue(const QStringList &members);
QString arrayOfOne(const QString &element);
// "<?xml version=\"1.0\"?><methodCall><methodName>" ... "</params></methodCall>"; each
// parameter as "<param><value>" + value + "</value></param>".
QString requestText(const QString &methodName, const QStringList &paramValues);

// The faultString (with its faultCode) of a fault answer; nothing for any other answer.
std::optional<QString> faultOf(const QByteArray &body, const QString &contentType = QString());
// The same of an answer already parsed (an empty document holds no fault).
std::optional<QString> faultOf(const XmlDocument &doc);
// What the user can do about a refused call to url: the likely cause of an HTTP status or
// fault (403: user or password; 405 or "XML-RPC services are disabled": XML-RPC off) with
// its remedy, a redirect to reachedUrl, and an address that does not end in xmlrpc.php.
QStringList explainRefusal(int status, const QString &fault, const QString &url, const QString &reachedUrl);
} // namespace xmlrpc

// One call as both publishers make it: open("POST", url, false), an empty User-Agent
// header, send the request text with only characters XML 1.0 can carry (xmlCarriableText:
// form feeds and vertical tabs as line feeds, other controls left out) after a round trip
// through the working files' code page (a character it cannot hold arrives as '?').
void sendXmlRpc(HttpRequest &http, const QString &url, QString requestText, const Environment &env);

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

// Publishes the article; with request.resumePostId set it goes on with that draft (steps
// 2 to 4) instead of making one. Returns a notice for the user when the post was published
// without a category (empty or unknown category), and lines saying what the title and the
// body lost to XML (see sendXmlRpc), else an empty text; a category listed
// without an id stops the publish at step 2. Throws PublishError
// naming the step that failed and the blog's fault string (and that a draft was left when
// step 1 had succeeded), NetworkError when a request cannot be made. Writes "\xxx.txt".
// postId, when given, receives the id of the post once it has been published.
QString PublishWordPress(const PostRequest &request, const Environment &env, QString *postId = nullptr);

// The mask that stands for the password in the dump.
inline constexpr char16_t kPasswordMask[] = u"********";

} // namespace vellumar
