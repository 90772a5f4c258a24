#pragma once
// Percent-encoders for query-string values. Both pass through 0-9, @, A-Z, a-z and
// "*-._", write a space as "+" and every other byte as "%" and two upper-case hex digits.
#include <QString>

namespace vellumar {

// Encodes each UTF-16 code unit on its own as one to three UTF-8 bytes (a surrogate half
// becomes a three-byte sequence of its own value).
QString UrlEncodeUtf8(const QString &text);

// Converts the text to Shift_JIS (CP932; a character it lacks becomes "?"), then turns
// each Shift_JIS character into EUC-JP by the row and cell arithmetic. A lead byte from
// 0xF0 to 0xFC (outside JIS X 0208) is sent as %3F, like a character CP932 lacks.
QString UrlEncodeEucJp(const QString &text);

} // namespace vellumar
