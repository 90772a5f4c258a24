#include "platform/XmlDocument.h"

#include "platform/Errors.h"
#include "platform/TextCharset.h"

#include <QCoreApplication>
#include <QByteArrayView>
#include <QStringDecoder>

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

// A plain element name in UTF-8, or nothing when path is not one.
class PlainName {
public:
    explicit PlainName(const QString &path)
    {
        // Names are nearly always short ASCII: those are copied to the stack, without
        // an allocation or a cache look-up (the content sources ask for every entry).
        const qsizetype n = path.size();
        if (n > 0 && n < qsizetype(sizeof m_ascii)) {
            bool ascii = true;
            for (qsizetype i = 0; i < n && ascii; ++i) {
                const char16_t u = path.at(i).unicode();
                ascii = u < 0x80;
                m_ascii[i] = static_cast<char>(u);
            }
            if (ascii) {
                if (!isPlainName(path))
                    return;
                m_ascii[n] = '\0';
                m_name = m_ascii;
                return;
            }
        }
        const std::optional<QByteArray> &cached = cachedName(path);
        if (cached)
            m_name = cached->constData();
    }
    explicit operator bool() const { return m_name != nullptr; }
    const char *name() const { return m_name; }

private:
    // Remembered per thread, since the same few paths are asked for every entry.
    static const std::optional<QByteArray> &cachedName(const QString &path)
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

    char m_ascii[64];
    const char *m_name = nullptr;
};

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

QString XmlNode::attribute(const QString &name) const
{
    const pugi::xml_attribute found = pugi::xml_node(m_node).attribute(name.toUtf8().constData());
    return found ? QString::fromUtf8(found.value()) : QString();
}

QString XmlNode::text() const
{
    const pugi::xml_node start(m_node);
    if (!start)
        return {};
    if (start.type() == pugi::node_pcdata || start.type() == pugi::node_cdata)
        return textOf(start.value());
    // Most elements hold one text node and nothing else: decoded straight from the tree.
    const pugi::xml_node only = start.first_child();
    if (!only)
        return textOf("", 0); // empty, not null, as the walk below gives
    if ((only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata) && !only.next_sibling())
        return textOf(only.value());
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
    if (const PlainName plain(path); plain) {
        // child() and next_sibling(name) are pugixml's own walk over element names.
        for (pugi::xml_node child = pugi::xml_node(m_node).child(plain.name()); child; child = child.next_sibling(plain.name()))
            list.m_nodes.push_back(child.internal_object());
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
    if (const PlainName plain(path); plain) {
        const pugi::xml_node found = pugi::xml_node(m_node).child(plain.name());
        return found ? XmlNode(m_doc, found.internal_object()) : XmlNode();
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

bool XmlDocument::failLoad(const QString &reason)
{
    m_doc.reset();
    m_parseError.reason = reason;
    return false;
}

bool XmlDocument::loadXml(const QByteArray &bytes, const QString &contentType)
{
    return parse(QByteArray(bytes), contentType);
}

bool XmlDocument::loadXml(QByteArray &&bytes, const QString &contentType)
{
    return parse(std::move(bytes), contentType);
}

bool XmlDocument::parse(QByteArray bytes, const QString &contentType)
{
    m_doc.reset();
    m_parseError.reason.clear();

    // pugixml always gets UTF-8: it then ignores what the declaration says.
    QByteArray utf8;
    const TextCharset charset = chooseCharset(bytes, contentType);
    if (charset.isUtf8()) {
        utf8 = std::move(bytes);
        if (!QByteArrayView(utf8).isValidUtf8())
            utf8 = QString::fromUtf8(utf8).toUtf8(); // invalid sequences become U+FFFD
    } else {
        try {
            utf8 = decodeText(bytes, charset).toUtf8();
        } catch (const Error &) {
            m_parseError.reason = QStringLiteral("The document's encoding \"%1\" is not known.").arg(charset.name);
            return false;
        }
    }

    // The tree points into the text it was parsed from (pugixml's in-place parse, which
    // spares a copy of the whole document), so the two live together.
    struct Parsed {
        QByteArray text;
        pugi::xml_document doc;
    };
    auto parsed = std::make_shared<Parsed>();
    parsed->text = std::move(utf8);
    pugi::xml_parse_result result;
    try {
        char *data = parsed->text.data(); // a copy only when the text is shared with a caller
        result = parsed->doc.load_buffer_inplace(data, static_cast<size_t>(parsed->text.size()), pugi::parse_default,
                                                 pugi::encoding_utf8);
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
    if (!parsed->doc.document_element()) {
        m_parseError.reason = QStringLiteral("The document could not be read: %1.").arg(describe(pugi::status_no_document_element));
        return false;
    }
    m_doc = std::shared_ptr<pugi::xml_document>(parsed, &parsed->doc);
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
