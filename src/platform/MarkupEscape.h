#pragma once
// Escaping for markup, one rule per kind of place:
//   - text between tags (HTML blocks, XML-RPC requests, option text as the browser
//     serialises it): & < > as &amp; &lt; &gt;;
//   - an attribute value as the browser's serialisation writes it (Element::innerHtml):
//     bare or quoted by the quoting rule below.
// A double-quoted attribute value that this program writes itself (a link in an HTML
// block): & < > " as &amp; &lt; &gt; &quot;, as QString::toHtmlEscaped does.
#include <QList>
#include <QString>

namespace vellumar {

// & < > as &amp; &lt; &gt;; text without them comes back unchanged (without a copy).
QString escapeText(const QString &text);

// & < > " as &amp; &lt; &gt; &quot; (QString::toHtmlEscaped's rule); a value without them
// comes back unchanged (without a copy).
QString escapeQuotedAttribute(const QString &value);

// As it is (& as &amp;) unless it is empty or holds white space, a quote, =, <, >, or a
// backtick; then in double quotes with " as &quot;. "News" -> News, "Tokyo News" ->
// "Tokyo News" (quotes included).
QString serialisedAttributeValue(const QString &value);

// What xmlCarriableText changed.
struct XmlTextChanges {
    qsizetype lineBreaks = 0;  // form feeds and vertical tabs made line feeds
    QList<char16_t> leftOut;  // the code units left out, in text order
    bool any() const { return lineBreaks > 0 || !leftOut.isEmpty(); }
};

// The text with only characters XML 1.0 can carry, for an XML request: a form feed or a
// vertical tab becomes a line feed; the other C0 controls (tab, LF and CR stay), U+FFFE,
// U+FFFF and lone surrogates are left out. Text without them comes back unchanged
// (without a copy). changes, when given, receives what was changed.
QString xmlCarriableText(const QString &text, XmlTextChanges *changes = nullptr);

} // namespace vellumar
