#include "sources/HtmlEscape.h"

namespace vellumar {
namespace {

bool special(QChar c, bool quotes)
{
    const char16_t u = c.unicode();
    return u == '&' || u == '<' || u == '>' || (quotes && u == '"');
}

QString escape(const QString &text, bool quotes)
{
    // Most values hold nothing to escape: they are returned as they are, without a copy.
    qsizetype first = 0;
    while (first < text.size() && !special(text.at(first), quotes))
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(first));
    for (const QChar c : QStringView(text).mid(first)) {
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
