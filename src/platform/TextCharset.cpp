#include "platform/TextCharset.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace vellumar {
namespace {

struct Mark {
    const char *bytes;
    qsizetype size;
    const char *name;
    bool isBom;
};

// Longer marks first: FF FE 00 00 is UTF-32LE, not UTF-16LE.
const Mark kMarks[] = {
    {"\xEF\xBB\xBF", 3, "UTF-8", true},
    {"\xFF\xFE\x00\x00", 4, "UTF-32LE", true},
    {"\x00\x00\xFE\xFF", 4, "UTF-32BE", true},
    {"\xFF\xFE", 2, "UTF-16LE", true},
    {"\xFE\xFF", 2, "UTF-16BE", true},
    {"\x00\x00\x00\x3C", 4, "UTF-32BE", false},
    {"\x3C\x00\x00\x00", 4, "UTF-32LE", false},
    {"\x00\x3C\x00\x3F", 4, "UTF-16BE", false},
    {"\x3C\x00\x3F\x00", 4, "UTF-16LE", false},
};

// The blanks of XML's and HTTP's grammars: space, tab, line feed, vertical tab, form
// feed, carriage return.
bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

bool isEncodingNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == ':'
        || c == '-';
}

bool isQuote(char c) { return c == '"' || c == '\''; }

// The encoding an XML declaration at the start names: blanks, "<?xml", a blank, then
// within the declaration (before its ">") encoding = "name" (either quote), within the
// first 1024 bytes. Read by hand: it runs for every answer.
QString declaredEncoding(const QByteArray &bytes)
{
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 1024));
    qsizetype i = 0;
    while (i < head.size() && isBlank(char16_t(uchar(head[i]))))
        ++i;
    if (!head.sliced(i).startsWith("<?xml") || i + 5 >= head.size() || !isBlank(char16_t(uchar(head[i + 5]))))
        return {};
    const qsizetype from = i + 6;
    const qsizetype close = head.indexOf('>', from);
    const qsizetype end = close < 0 ? head.size() : close;
    const auto skipBlanks = [&](qsizetype at) {
        while (at < head.size() && isBlank(char16_t(uchar(head[at]))))
            ++at;
        return at;
    };
    // Each "encoding" of the declaration in turn, until one is followed by a whole value.
    for (qsizetype at = head.indexOf("encoding", from); at >= 0 && at < end; at = head.indexOf("encoding", at + 1)) {
        qsizetype j = skipBlanks(at + 8);
        if (j >= head.size() || head[j] != '=')
            continue;
        j = skipBlanks(j + 1);
        if (j >= head.size() || !isQuote(head[j]))
            continue;
        const qsizetype nameAt = ++j;
        while (j < head.size() && isEncodingNameChar(head[j]))
            ++j;
        if (j > nameAt && j < head.size() && isQuote(head[j]))
            return QString::fromLatin1(head.sliced(nameAt, j - nameAt));
    }
    return {};
}

// The charset a Content-Type names (charset = name, the name maybe quoted, "charset" in
// any case), or the value itself when it is a bare name.
QString charsetOf(const QString &contentType)
{
    const QString value = contentType.trimmed();
    if (value.isEmpty())
        return {};
    const qsizetype n = value.size();
    const auto skipBlanks = [&](qsizetype at) {
        while (at < n && isBlank(value[at].unicode()))
            ++at;
        return at;
    };
    const auto nameEnd = [&](qsizetype at) {
        while (at < n && value[at] != u'"' && value[at] != u';' && !isBlank(value[at].unicode()))
            ++at;
        return at;
    };
    const QLatin1String charset("charset");
    for (qsizetype at = value.indexOf(charset, 0, Qt::CaseInsensitive); at >= 0;
         at = value.indexOf(charset, at + 1, Qt::CaseInsensitive)) {
        qsizetype j = skipBlanks(at + charset.size());
        if (j >= n || value[j] != u'=')
            continue;
        j = skipBlanks(j + 1);
        if (j < n && value[j] == u'"')
            ++j;
        const qsizetype end = nameEnd(j);
        if (end > j)
            return value.mid(j, end - j);
    }
    if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('=')))
        return {};
    return value;
}

} // namespace

bool TextCharset::isUtf8() const { return isUtf8Name(name); }

TextCharset chooseCharset(const QByteArray &bytes, const QString &contentType)
{
    for (const Mark &mark : kMarks)
        if (bytes.startsWith(QByteArrayView(mark.bytes, mark.size)))
            return {QString::fromLatin1(mark.name), mark.isBom ? mark.size : 0};
    QString name = declaredEncoding(bytes);
    if (name.isEmpty())
        name = charsetOf(contentType);
    if (name.isEmpty())
        name = QStringLiteral("UTF-8");
    return {name, 0};
}

QString decodeText(const QByteArray &bytes, const TextCharset &charset)
{
    const QByteArray text = bytes.mid(charset.bomSize);
    if (charset.isUtf8())
        return QString::fromUtf8(text);
    return CodePage(charset.name).decode(text);
}

} // namespace vellumar
