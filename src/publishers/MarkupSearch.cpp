#include "publishers/MarkupSearch.h"

#include "publishers/OptionValue.h"

namespace vellumar {

QString SerialisedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString SerialisedAttributeValue(const QString &value)
{
    bool quote = value.isEmpty();
    QString escaped;
    escaped.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case ' ': case '\t': case '\n': case '\r': case '\f':
        case '\'': case '=': case '<': case '>': case '`':
            quote = true;
            escaped += c;
            break;
        case '"':
            quote = true;
            escaped += QLatin1String("&quot;");
            break;
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        default:
            escaped += c;
        }
    }
    return quote ? QLatin1Char('"') + escaped + QLatin1Char('"') : escaped;
}

std::optional<qsizetype> FindOptionText(const QString &markup, const QString &optionText,
                                        const QString &textEnd)
{
    // The ">" that closes the start tag makes the match whole: News does not match the
    // text of an option XNews or Tokyo News.
    const QString search = QLatin1Char('>') + SerialisedText(optionText) + textEnd;
    const qsizetype at = markup.indexOf(search);
    if (at < 0)
        return std::nullopt;
    return at + 2; // 1-based position just after the ">"
}

std::optional<QString> OptionValueAt(const QString &markup, qsizetype position)
{
    return ExtractOptionValue(markup, position, QStringLiteral("<OPTION value="));
}

} // namespace vellumar
