#include "platform/MarkupEscape.h"

namespace vellumar {

QString escapeText(const QString &text)
{
    // Most values hold nothing to escape: they are returned as they are, without a copy.
    const auto special = [](QChar c) { return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>'); };
    qsizetype first = 0;
    while (first < text.size() && !special(text.at(first)))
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
        default: out += c;
        }
    }
    return out;
}

QString serialisedAttributeValue(const QString &value)
{
    static const QString needsQuotes = QStringLiteral(" \t\n\r\f\"'=<>`");
    bool quote = value.isEmpty();
    for (const QChar c : value)
        quote = quote || needsQuotes.contains(c);
    QString escaped = value;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    if (!quote)
        return escaped;
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace vellumar
