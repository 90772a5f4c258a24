#include "platform/XmlDocument.h"

#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/Settings.h"
#include "platform/TextCharset.h"

#include <QCoreApplication>
#include <QByteArrayView>
#include <QStringDecoder>
#include <QUrl>

#include <pugixml.hpp>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace vellumar {
namespace {

QString describe(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_no_document_element: return QStringLiteral("the answer holds no XML element");
    case pugi::status_out_of_memory: return QStringLiteral("the answer is too large to parse");
    default: return QStringLiteral("the answer is not well-formed XML");
    }
}

// Node text as it stands. QString::fromUtf8 drops a leading U+FEFF as a byte-order mark,
// which inside a document is an ordinary character of the text.
QString textOf(const char *utf8, size_t size)
{
    if (size >= 3 && std::memcmp(utf8, "\xEF\xBB\xBF", 3) == 0) { // rare: the slower decoder keeps it
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(utf8, static_cast<qsizetype>(size)));
    }
    return QString::fromUtf8(utf8, static_cast<qsizetype>(size));
}
QString textOf(const char *utf8) { return textOf(utf8, std::strlen(utf8)); }

// A path that is one element name ("title", "dc:date"): the child elements of that name,
// found by walking the children instead of compiling an XPath query each time (the
// content sources ask this for every entry of a feed).
bool isPlainName(const QString &path)
{
    if (path.isEmpty())
        return false;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        const bool nameChar = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-' || u == '.' || u == ':' || u >= 0x80;
        if (!nameChar)
            return false;
    }
    const char16_t first = path.at(0).unicode();
    return !(first >= '0' && first <= '9') && first != '-' && first != '.' && first != ':'
        && !path.endsWith(QLatin1Char(':')) && path.count(QLatin1Char(':')) <= 1;
}

// The UTF-8 name when path is a plain element name, else nothing; remembered per thread,
// since the same few paths are asked for every entry.
const std::optional<QByteArray> &plainName(const QString &path)
{
    thread_local std::map<QString, std::optional<QByteArray>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.emplace(path, isPlainName(path) ? std::optional<QByteArray>(path.toUtf8()) : std::nullopt).first;
    }
    return it->second;
}

pugi::xml_node_struct *firstChildNamed(pugi::xml_node_struct *parent, const QByteArray &name)
{
    for (pugi::xml_node child = pugi::xml_node(parent).first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name())
            return child.internal_object();
    }
    return nullptr;
}

// Compiled queries, kept per thread: the same few paths are asked again and again.
const pugi::xpath_query &compiled(const QString &path)
{
    thread_local std::map<QString, std::unique_ptr<pugi::xpath_query>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.emplace(path, std::make_unique<pugi::xpath_query>(path.toUtf8().constData())).first;
    }
    return *it->second;
}

pugi::xpath_node_set evaluate(const pugi::xml_node &context, const QString &path)
{
    try {
        pugi::xpath_node_set set = compiled(path).evaluate_node_set(context);
        set.sort();
        return set;
    } catch (const pugi::xpath_exception &e) {
        throw Error(QCoreApplication::translate("Network", "The XML path \"%1\" cannot be used: %2").arg(path, QString::fromUtf8(e.what())));
    } catch (const std::bad_alloc &) {
        throw Error(QCoreApplication::translate("Network", "The XML path \"%1\" needs more memory than there is.").arg(path));
    }
}

} // namespace

QString XmlNode::name() const
{
    return m_node ? textOf(pugi::xml_node(m_node).name()) : QString();
}

QString XmlNode::text() const
{
    const pugi::xml_node start(m_node);
    if (!start)
        return {};
    if (start.type() == pugi::node_pcdata || start.type() == pugi::node_cdata)
        return textOf(start.value());
    // An iterative walk in document order, so that deep documents cannot exhaust the stack.
    // White-space-only text is already left out by the parser.
    std::string out;
    pugi::xml_node cur = start.first_child();
    while (cur) {
        if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata)
            out += cur.value();
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur != start && !cur.next_sibling())
            cur = cur.parent();
        if (cur == start)
            break;
        cur = cur.next_sibling();
    }
    return textOf(out.data(), out.size());
}

XmlNodeList XmlNode::selectNodes(const QString &path) const
{
    XmlNodeList list;
    if (!m_node)
        return list;
    list.m_doc = m_doc;
    if (const std::optional<QByteArray> &plain = plainName(path)) {
        const QByteArray &name = *plain;
        for (pugi::xml_node child = pugi::xml_node(m_node).first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element && name == child.name())
                list.m_nodes.push_back(child.internal_object());
        }
        return list;
    }
    const pugi::xpath_node_set set = evaluate(pugi::xml_node(m_node), path);
    list.m_nodes.reserve(set.size());
    for (const pugi::xpath_node &n : set) {
        if (n.node())
            list.m_nodes.push_back(n.node().internal_object());
    }
    return list;
}

XmlNode XmlNode::selectSingleNode(const QString &path) const
{
    if (!m_node)
        return {};
    if (const std::optional<QByteArray> &plain = plainName(path)) {
        pugi::xml_node_struct *found = firstChildNamed(m_node, *plain);
        return found ? XmlNode(m_doc, found) : XmlNode();
    }
    const XmlNodeList list = selectNodes(path);
    return list.item(0);
}

XmlNode XmlNodeList::item(int index) const
{
    if (index < 0 || index >= length())
        return {};
    return XmlNode(m_doc, m_nodes[static_cast<size_t>(index)]);
}

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;

bool XmlDocument::load(const QString &url, const Settings &settings)
{
    m_doc.reset();
    const QString host = QUrl(url).host();
    HttpRequest http(settings);
    try {
        http.open(QStringLiteral("GET"), url, false);
        http.send();
    } catch (const Error &e) {
        m_parseError.reason = e.message();
        return false;
    }
    if (http.status() >= 400) {
        m_parseError.reason = QStringLiteral("The server %1 answered with HTTP status %2.")
                                  .arg(host.isEmpty() ? url : host)
                                  .arg(http.status());
        return false;
    }
    return loadXml(http.responseBody(), http.contentType());
}

bool XmlDocument::loadXml(const QByteArray &bytes, const QString &contentType)
{
    m_doc.reset();
    m_parseError.reason.clear();

    // pugixml always gets UTF-8: it then ignores what the declaration says.
    QByteArray utf8;
    const TextCharset charset = chooseCharset(bytes, contentType);
    if (charset.isUtf8()) {
        utf8 = bytes;
        if (!QByteArrayView(utf8).isValidUtf8())
            utf8 = QString::fromUtf8(bytes).toUtf8(); // invalid sequences become U+FFFD
    } else {
        try {
            utf8 = decodeText(bytes, charset).toUtf8();
        } catch (const Error &) {
            m_parseError.reason = QStringLiteral("The document's encoding \"%1\" is not known.").arg(charset.name);
            return false;
        }
    }

    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result result;
    try {
        result = doc->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    } catch (const std::bad_alloc &) {
        m_parseError.reason = describe(pugi::status_out_of_memory);
        return false;
    }
    if (!result) {
        m_parseError.reason = QStringLiteral("The document could not be read: %1 (%2, at byte %3).")
                                  .arg(describe(result.status), QString::fromUtf8(result.description()))
                                  .arg(result.offset);
        return false;
    }
    if (!doc->document_element()) {
        m_parseError.reason = QStringLiteral("The document could not be read: %1.").arg(describe(pugi::status_no_document_element));
        return false;
    }
    m_doc = std::move(doc);
    return true;
}

XmlNode XmlDocument::root() const
{
    return m_doc ? XmlNode(m_doc, m_doc->internal_object()) : XmlNode();
}

XmlNodeList XmlDocument::selectNodes(const QString &path) const
{
    return root().selectNodes(path);
}

XmlNode XmlDocument::selectSingleNode(const QString &path) const
{
    return root().selectSingleNode(path);
}

XmlNode XmlDocument::documentElement() const
{
    return m_doc ? XmlNode(m_doc, m_doc->document_element().internal_object()) : XmlNode();
}

} // namespace vellumar
