#include "platform/TextCharset.h"

#include "platform/CodePage.h"

#include <QRegularExpression>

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

QString declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml\\s[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(1024)));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString charsetOf(const QString &contentType)
{
    const QString value = contentType.trimmed();
    if (value.isEmpty())
        return {};
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(value);
    if (m.hasMatch())
        return m.captured(1);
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
