#pragma once
// Fonts of the windows. They ask for the Windows fonts of the old forms: "MS UI Gothic"
// for the windows themselves and "ＭＳゴシック" for the editor's labels. These are mapped
// to IPAPGothic and IPAGothic (Debian's fonts-ipafont-gothic), fonts of the same kind,
// so that the Japanese captions render in a CJK font.
#include <QFont>

namespace vellumar {

// Call once at start-up, before any window is built. Repeated calls do no harm.
void installFontSubstitutions();

// "MS UI Gothic" at 9 points, the font each window is designed with.
QFont windowFont();

// "ＭＳゴシック" at 8 points, the font of the editor's labels.
QFont labelFont();

} // namespace vellumar
