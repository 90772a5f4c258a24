#pragma once
// Escaping of fetched values put into the HTML blocks: plain text as element content,
// and any value as a double-quoted attribute. Text without &, <, > (and " for
// attributes) comes back unchanged.
#include <QString>

namespace vellumar {

// & < > as &amp; &lt; &gt;
QString htmlEscape(const QString &text);
// & < > " as &amp; &lt; &gt; &quot;
QString attributeEscape(const QString &value);

} // namespace vellumar
