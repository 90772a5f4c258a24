#include "platform/MarkupEscape.h"

namespace vellumar {

namespace {

// Escapes the characters special() picks; text without one comes back as it is.
template <typename Special, typename Entity>
QString escaped(const QString &text, Special special, Entity entity)
{
    qsizetype first = 0;
    while (first < text.size() && !special(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(first));
    const QStringView rest = QStringView(text).mid(first);
    qsizetype plain = 0; // start of the run of ordinary characters, appended at once
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (!special(rest[i]))
            continue;
        out.append(rest.mid(plain, i - plain));
        out.append(entity(rest[i]));
        plain = i + 1;
    }
    out.append(rest.mid(plain));
    return out;
}

QLatin1String entityOf(QChar c)
{
    switch (c.unicode()) {
    case '&': return QLatin1String("&amp;");
    case '<': return QLatin1String("&lt;");
    case '>': return QLatin1String("&gt;");
    default: return QLatin1String("&quot;");
    }
}

} // namespace

QString escapeText(const QString &text)
{
    // Most values hold nothing to escape: they are returned as they are, without a copy.
    return escaped(
        text, [](QChar c) { return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>'); }, entityOf);
}

QString escapeQuotedAttribute(const QString &value)
{
    return escaped(
        value,
        [](QChar c) { return c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"'); },
        entityOf);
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

namespace {

enum class XmlChar { Carried, LineBreak, LeftOut };

// text[i] as XML 1.0's Char production takes it.
XmlChar xmlCharAt(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c < 0x20) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            return XmlChar::Carried;
        return c == u'\f' || c == u'\v' ? XmlChar::LineBreak : XmlChar::LeftOut;
    }
    if (c == 0xFFFE || c == 0xFFFF)
        return XmlChar::LeftOut;
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()) ? XmlChar::Carried : XmlChar::LeftOut;
    if (QChar::isLowSurrogate(c))
        return i > 0 && QChar::isHighSurrogate(text.at(i - 1).unicode()) ? XmlChar::Carried : XmlChar::LeftOut;
    return XmlChar::Carried;
}

} // namespace

QString xmlCarriableText(const QString &text, XmlTextChanges *changes)
{
    qsizetype first = 0;
    while (first < text.size() && xmlCharAt(text, first) == XmlChar::Carried)
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(first));
    qsizetype plain = first; // start of the run of carried characters, appended at once
    for (qsizetype i = first; i < text.size(); ++i) {
        const XmlChar kind = xmlCharAt(text, i);
        if (kind == XmlChar::Carried)
            continue;
        out.append(QStringView(text).mid(plain, i - plain));
        plain = i + 1;
        if (kind == XmlChar::LineBreak) {
            out.append(QLatin1Char('\n'));
            if (changes)
                ++changes->lineBreaks;
        } else if (changes) {
            changes->leftOut.append(text.at(i).unicode());
        }
    }
    out.append(QStringView(text).mid(plain));
    return out;
}

} // namespace vellumar
