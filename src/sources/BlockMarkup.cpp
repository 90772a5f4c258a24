#include "sources/BlockMarkup.h"

namespace vellumar {

QString imageLink(const QString &link, const QString &image)
{
    return QStringLiteral("<a href=\"") + link.toHtmlEscaped() + QStringLiteral("\"><img src=\"")
        + image.toHtmlEscaped() + QStringLiteral("\"></a>");
}

QString smallLink(const QString &link, const QString &html)
{
    return QStringLiteral("<font size=-1><a href=\"") + link.toHtmlEscaped() + QStringLiteral("\">") + html
        + QStringLiteral("</a></font>");
}

} // namespace vellumar
