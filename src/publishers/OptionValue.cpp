#include "publishers/OptionValue.h"

namespace vellumar {

QString SerialisedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString SerialisedAttributeValue(const QString &value)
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

QString OptionSearchText(const QString &optionText)
{
    return QLatin1Char('>') + SerialisedText(optionText) + QStringLiteral("</OPTION>");
}

std::optional<QString> ExtractOptionValue(const QString &markup, qsizetype closeIndex, const QString &prefix)
{
    if (closeIndex < 0 || closeIndex > markup.size() || prefix.isEmpty())
        return std::nullopt;
    const QString head = markup.left(closeIndex);
    const qsizetype q = head.lastIndexOf(prefix);
    // The prefix must lie in this option's own start tag, not in an earlier option.
    const qsizetype tagStart = head.lastIndexOf(QLatin1String("<OPTION"));
    if (q < 0 || q < tagStart)
        return std::nullopt;
    QString value = head.mid(q + prefix.size());
    if (value.startsWith(QLatin1Char('"'))) {
        const qsizetype end = value.indexOf(QLatin1Char('"'), 1);
        value = value.mid(1, end < 0 ? -1 : end - 1);
        value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    } else {
        const qsizetype blank = value.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            value.truncate(blank);
    }
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

std::optional<QString> FindOptionValue(const QString &markup, const QString &optionText, const QString &prefix)
{
    const qsizetype at = markup.indexOf(OptionSearchText(optionText));
    if (at < 0)
        return std::nullopt;
    return ExtractOptionValue(markup, at, prefix);
}

} // namespace vellumar
