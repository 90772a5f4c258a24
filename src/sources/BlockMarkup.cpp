#include "sources/BlockMarkup.h"

#include "platform/MarkupEscape.h"

namespace vellumar {

QString imageLink(const QString &link, const QString &image)
{
    return QStringLiteral("<a href=\"") + escapeQuotedAttribute(link) + QStringLiteral("\"><img src=\"")
        + escapeQuotedAttribute(image) + QStringLiteral("\"></a>");
}

QString smallLink(const QString &link, const QString &html)
{
    // Built in one buffer: a feed digest writes one of these for every entry.
    const QString href = escapeQuotedAttribute(link);
    const QLatin1String before("<font size=-1><a href=\""), middle("\">"), after("</a></font>");
    QString out;
    out.reserve(before.size() + href.size() + middle.size() + html.size() + after.size());
    out.append(before).append(href).append(middle).append(html).append(after);
    return out;
}

} // namespace vellumar
