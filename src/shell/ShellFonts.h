#pragma once
// Fonts of the windows. The labels ask for "ＭＳゴシック", a Windows font; it is mapped to
// IPAGothic (Debian's fonts-ipafont-gothic) so that the Japanese captions render in a
// CJK font of the same kind.
#include <QFont>

namespace vellumar {

// Call once at start-up, before any window is built. Repeated calls do no harm.
void installFontSubstitutions();

// "ＭＳゴシック" at 8 points, the font of the editor's labels.
QFont labelFont();

} // namespace vellumar
