#pragma once
// The XML facility on pugixml: a document parsed from bytes (fetched from a URL by
// platform/http/XmlFetch.h), queried with XPath. Element names match as written in the
// document, prefix included ("dc:date"), with no namespace registered; a name without
// prefix also matches elements under a default namespace. Loading is always synchronous.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace vellumar {

class XmlNodeList;

// One element (or other node) of a loaded document; keeps its document alive.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return !isNull(); }

    // The name as written, prefix included.
    QString name() const;
    // All text below the node in document order (CDATA included, white-space-only text
    // nodes left out), joined with nothing between.
    QString text() const;
    // The value of the element's attribute of that name (as written), or the empty text.
    QString attribute(const QString &name) const;

    XmlNodeList selectNodes(const QString &path) const;
    // The first match, or a null node.
    XmlNode selectSingleNode(const QString &path) const;

private:
    friend class XmlDocument;
    friend class XmlNodeList;
    XmlNode(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node_struct *node)
        : m_doc(std::move(doc)), m_node(node) {}

    std::shared_ptr<pugi::xml_document> m_doc;
    pugi::xml_node_struct *m_node = nullptr;
};

// The matches of a path, in document order.
class XmlNodeList {
public:
    int length() const { return static_cast<int>(m_nodes.size()); }
    // Counts from 0; a null node outside 0 to length() - 1.
    XmlNode item(int index) const;

private:
    friend class XmlNode;
    std::shared_ptr<pugi::xml_document> m_doc;
    std::vector<pugi::xml_node_struct *> m_nodes;
};

struct XmlParseError {
    // Why the last load failed; empty after a successful one.
    QString reason;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();

    // Parses bytes, in the charset chooseCharset (TextCharset.h) finds from them and
    // contentType (a Content-Type header or a bare charset name). Invalid UTF-8 sequences
    // become U+FFFD. False, with a reason, for a charset no converter knows.
    bool loadXml(const QByteArray &bytes, const QString &contentType = QString());
    // The same, parsing bytes in place.
    bool loadXml(QByteArray &&bytes, const QString &contentType = QString());
    // Empties the document and keeps reason as why the load failed; returns false.
    bool failLoad(const QString &reason);

    const XmlParseError &parseError() const { return m_parseError; }

    // Paths from the document ("//item", "//value/struct").
    XmlNodeList selectNodes(const QString &path) const;
    XmlNode selectSingleNode(const QString &path) const;
    // The root element, or a null node before a successful load.
    XmlNode documentElement() const;

private:
    XmlNode root() const;
    bool parse(QByteArray bytes, const QString &contentType);

    std::shared_ptr<pugi::xml_document> m_doc;
    XmlParseError m_parseError;
};

} // namespace vellumar
