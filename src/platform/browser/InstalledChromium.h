#pragma once
// Where Debian's Chromium is: its binary /usr/lib/chromium/chromium (the /usr/bin/chromium
// wrapper script prints shell noise), else chromium on PATH.
#include <QString>

namespace vellumar {

// The Chromium binary found, or the empty text when there is none.
QString installedChromium();

} // namespace vellumar
