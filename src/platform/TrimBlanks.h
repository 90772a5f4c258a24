#pragma once
#include <QString>

namespace vellumar {

// text without the blanks (U+0020 only, not tabs or line breaks) at its start and end.
QString TrimBlanks(const QString &text);

} // namespace vellumar
