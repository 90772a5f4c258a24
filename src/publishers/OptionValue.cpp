#include "publishers/OptionValue.h"

#include "platform/MarkupEscape.h"

namespace vellumar {

QString OptionSearchText(const QString &optionText)
{
    return QLatin1Char('>') + escapeText(optionText) + QStringLiteral("</OPTION>");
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
