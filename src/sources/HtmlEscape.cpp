#include "sources/HtmlEscape.h"

namespace vellumar {
namespace {

QString escape(const QString &text, bool quotes)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"':
            if (quotes) {
                out += QLatin1String("&quot;");
                break;
            }
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QString htmlEscape(const QString &text) { return escape(text, false); }
QString attributeEscape(const QString &value) { return escape(value, true); }

} // namespace vellumar
