#include "sources/modUrlEncode.h"

#include "platform/CodePage.h"

namespace vellumar {
namespace {

bool passesThrough(unsigned c)
{
    return (c >= '0' && c <= '9') || (c >= 0x40 && c <= 'Z') || (c >= 'a' && c <= 'z')
        || c == '*' || c == '-' || c == '.' || c == '_';
}

void appendEscape(QString &out, unsigned byte)
{
    static const char digits[] = "0123456789ABCDEF";
    out.append(QLatin1Char('%'));
    out.append(QLatin1Char(digits[(byte >> 4) & 0xF]));
    out.append(QLatin1Char(digits[byte & 0xF]));
}

bool isLeadByte(unsigned c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool isTrailByte(unsigned t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC); }

} // namespace

QString UrlEncodeUtf8(const QString &text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar ch : text) {
        const unsigned u = ch.unicode();
        if (u == 0x20) {
            out.append(QLatin1Char('+'));
        } else if (u < 0x80) {
            if (passesThrough(u))
                out.append(QLatin1Char(static_cast<char>(u)));
            else
                appendEscape(out, u);
        } else if (u < 0x800) {
            appendEscape(out, (u >> 6) | 0xC0);
            appendEscape(out, (u & 0x3F) | 0x80);
        } else {
            appendEscape(out, (u >> 12) | 0xE0);
            appendEscape(out, ((u >> 6) & 0x3F) | 0x80);
            appendEscape(out, (u & 0x3F) | 0x80);
        }
    }
    return out;
}

QString UrlEncodeEucJp(const QString &text)
{
    const QByteArray sjis = CodePage::cp932().encode(text);
    QString out;
    out.reserve(sjis.size() * 3);
    const qsizetype n = sjis.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned c = static_cast<unsigned char>(sjis.at(i));
        if (c == 0x20) {
            out.append(QLatin1Char('+'));
        } else if (passesThrough(c)) {
            out.append(QLatin1Char(static_cast<char>(c)));
        } else if (c >= 0xA1 && c <= 0xDF) {
            out.append(QLatin1String("%8E"));
            appendEscape(out, c);
        } else if (isLeadByte(c) && i + 1 < n && isTrailByte(static_cast<unsigned char>(sjis.at(i + 1)))) {
            const unsigned t = static_cast<unsigned char>(sjis.at(++i));
            if (c >= 0xF0) {
                // User-defined and vendor characters have no EUC-JP code in JIS X 0208.
                appendEscape(out, '?');
                continue;
            }
            const unsigned k = c < 0xE0 ? 0x60 : 0xE0;
            unsigned first, second;
            if (t >= 0x9F) {
                first = 2 * c - k;
                second = t + 2;
            } else {
                first = 2 * c - k - 1;
                second = t < 0x7F ? t + 0x61 : t + 0x60;
            }
            appendEscape(out, first);
            appendEscape(out, second);
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

} // namespace vellumar
