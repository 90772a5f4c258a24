#pragma once
// Which character set a fetched text is in, chosen in one order for every caller:
//   1. a byte-order mark (UTF-8, UTF-16, UTF-32), or the zero bytes of a UTF-16 or
//      UTF-32 document that starts with "<" and has none;
//   2. the encoding of an XML declaration at the start ("<?xml ... encoding='EUC-JP'?>");
//   3. the charset of the HTTP Content-Type ("text/xml; charset=Shift_JIS"), or the value
//      itself when it is a bare charset name;
//   4. UTF-8.
// Names are passed to CodePage, which reads Shift_JIS as CP932.
#include <QByteArray>
#include <QString>

namespace vellumar {

struct TextCharset {
    QString name;          // as the text names it ("Shift_JIS", "UTF-16LE", "UTF-8", ...)
    qsizetype bomSize = 0; // bytes of byte-order mark before the text
    bool isUtf8() const;
};

TextCharset chooseCharset(const QByteArray &bytes, const QString &contentType);

// Decodes bytes (byte-order mark left out) in the chosen charset; invalid sequences
// become U+FFFD. Throws Error when no converter knows the charset.
QString decodeText(const QByteArray &bytes, const TextCharset &charset);

} // namespace vellumar
