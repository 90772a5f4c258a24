#pragma once
#include <QString>

namespace vellumar {

// Returns text with every occurrence of the non-empty find replaced, searching left to
// right and resuming just after each inserted replacement (which is never searched again).
// Comparison is exact, by UTF-16 code unit.
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);

} // namespace vellumar
