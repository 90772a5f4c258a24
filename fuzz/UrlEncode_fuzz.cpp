// Fuzzes both URL encoders. Properties: the output holds only the characters the
// encoders may write (0-9 @ A-Z a-z * - . _ + and %XX with upper-case hex digits);
// decoding UrlEncodeUtf8's output gives the UTF-8 of the text when it holds no surrogate
// (and the three-byte form of each code unit otherwise); decoding UrlEncodeEucJp's output
// gives the EUC-JP that the textbook JIS conversion makes of the text's CP932 bytes.
#include "FuzzSupport.h"
#include "platform/CodePage.h"
#include "sources/modUrlEncode.h"

using namespace vellumar;

namespace {

bool plain(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*'
        || c == '-' || c == '.' || c == '_';
}

int hexValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // lower case is not allowed either
}

// Checks the alphabet and undoes the percent-encoding.
QByteArray decode(const QString &encoded)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar ch = encoded.at(i);
        if (ch == QLatin1Char('+')) {
            bytes.append(' ');
        } else if (ch == QLatin1Char('%')) {
            FUZZ_CHECK(i + 2 < encoded.size());
            const int high = hexValue(encoded.at(i + 1));
            const int low = hexValue(encoded.at(i + 2));
            FUZZ_CHECK(high >= 0 && low >= 0);
            const char byte = static_cast<char>(high * 16 + low);
            // A byte that may pass through plain is never escaped, nor is a space.
            FUZZ_CHECK(!plain(QLatin1Char(byte)) && byte != ' ');
            bytes.append(byte);
            i += 2;
        } else {
            FUZZ_CHECK(plain(ch));
            bytes.append(static_cast<char>(ch.unicode()));
        }
    }
    return bytes;
}

void checkUtf8(const QString &text)
{
    const QByteArray bytes = decode(UrlEncodeUtf8(text));
    bool surrogate = false;
    for (QChar ch : text)
        surrogate |= ch.isSurrogate();
    if (!surrogate) {
        FUZZ_CHECK(bytes == text.toUtf8());
        return;
    }
    // Each code unit on its own, as the encoder is defined.
    QByteArray expected;
    for (QChar ch : text) {
        const unsigned u = ch.unicode();
        if (u < 0x80) {
            expected.append(static_cast<char>(u));
        } else if (u < 0x800) {
            expected.append(static_cast<char>(0xC0 | (u >> 6)));
            expected.append(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            expected.append(static_cast<char>(0xE0 | (u >> 12)));
            expected.append(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            expected.append(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    FUZZ_CHECK(bytes == expected);
}

// The EUC-JP bytes of CP932 bytes, by the textbook Shift_JIS to JIS conversion: a
// double-byte character becomes its JIS row and cell with the high bit set, half-width
// katakana gets the 0x8E prefix, a lead byte from 0xF0 (no JIS X 0208 code) becomes "?",
// and every other byte stays as it is.
QByteArray eucJpOfCp932(const QByteArray &sjis)
{
    QByteArray euc;
    for (qsizetype i = 0; i < sjis.size(); ++i) {
        const unsigned s1 = static_cast<unsigned char>(sjis.at(i));
        const bool lead = (s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xFC);
        const unsigned s2 = i + 1 < sjis.size() ? static_cast<unsigned char>(sjis.at(i + 1)) : 0;
        const bool trail = (s2 >= 0x40 && s2 <= 0x7E) || (s2 >= 0x80 && s2 <= 0xFC);
        if (lead && trail) {
            ++i;
            if (s1 >= 0xF0) {
                euc.append('?');
                continue;
            }
            unsigned row = (s1 <= 0x9F ? s1 - 0x71 : s1 - 0xB1) * 2 + 1;
            unsigned cell;
            if (s2 >= 0x9F) {
                ++row;
                cell = s2 - 0x7E;
            } else {
                cell = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
            }
            FUZZ_CHECK(row >= 0x21 && row <= 0x7E && cell >= 0x21 && cell <= 0x7E);
            euc.append(static_cast<char>(row | 0x80));
            euc.append(static_cast<char>(cell | 0x80));
        } else if (s1 >= 0xA1 && s1 <= 0xDF) {
            euc.append('\x8E');
            euc.append(static_cast<char>(s1));
        } else {
            euc.append(static_cast<char>(s1));
        }
    }
    return euc;
}

void checkEucJp(const QString &text)
{
    const QByteArray euc = decode(UrlEncodeEucJp(text));
    FUZZ_CHECK(euc == eucJpOfCp932(CodePage::cp932().encode(text)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textFromBytes(data, size);
    checkUtf8(text);
    checkEucJp(text);
    return 0;
}
