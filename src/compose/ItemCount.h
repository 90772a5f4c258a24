#pragma once
// The number of items to fetch, read from the count box the way the old number reading
// did: blanks, tabs and line feeds ignored anywhere; an optional sign, digits, decimal
// point and exponent (E or D), or &H / &O for hexadecimal and octal; reading stops at
// the first other character; 0 when the text does not begin with a number.
#include <QString>
#include <QtGlobal>

namespace vellumar {

// The number the text begins with.
double ReadLeadingNumber(const QString &text);

// ReadLeadingNumber rounded half to even. Throws InputError naming the "取込数" box
// when the result lies outside -32768 to 32767.
qint16 ReadItemCount(const QString &text);

} // namespace vellumar
