#pragma once
// Conversion between the program's UTF-16 text and the bytes of a configured code page
// (the "ANSI code page" of the working files), through iconv.
#include <QByteArray>
#include <QString>
#include <optional>

namespace vellumar {

// Whether an encoding name means UTF-8 ("UTF-8", "utf8", "UTF_8", ...).
bool isUtf8Name(const QString &name);

class CodePage {
public:
    // name is an iconv encoding name ("UTF-8", "CP932", ...); Shift_JIS and its aliases
    // are read as CP932, EUC-JP as EUC-JP-MS. Empty means the locale's character set; a
    // plain C/POSIX locale (ASCII) is taken as UTF-8. Throws Error for an unknown name.
    explicit CodePage(const QString &name = QString());

    const QString &name() const { return m_name; }
    bool isUtf8() const;

    // Characters the code page cannot hold become '?'.
    QByteArray encode(const QString &text) const;
    // The first character of text that the code page cannot hold (encode() would write
    // '?' for it; a lone surrogate in any code page), as its code point; nothing when
    // every character can be held.
    std::optional<char32_t> firstUnencodable(const QString &text) const;
    // Invalid bytes become U+FFFD.
    QString decode(const QByteArray &bytes) const;
    // True when bytes are a valid text in this code page.
    bool isValid(const QByteArray &bytes) const;
    // encode then decode: what survives a trip through a file of this code page.
    QString roundTrip(const QString &text) const { return decode(encode(text)); }

    static CodePage cp932() { return CodePage(QStringLiteral("CP932")); }
    static QString localeCharset();

private:
    QString m_name;
    bool m_utf8 = false; // decided once: every line written asks

};

} // namespace vellumar
