#include "shell/ShellFonts.h"

#include <QStringList>

namespace vellumar {
namespace {

const QString kMsGothic = QStringLiteral("ＭＳゴシック");
const QString kMsUiGothic = QStringLiteral("MS UI Gothic");

void substitute(const QString &family, const QStringList &by)
{
    if (QFont::substitutes(family) != by) {
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, by);
    }
}

} // namespace

void installFontSubstitutions()
{
    // Fixed-pitch gothic for the fixed-pitch Windows font, proportional for the UI font.
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")};
    const QStringList proportionalGothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
    substitute(kMsGothic, gothic);
    substitute(QStringLiteral("MS Gothic"), gothic);
    substitute(kMsUiGothic, proportionalGothic);
}

QFont windowFont()
{
    QFont font(kMsUiGothic);
    font.setPointSize(9);
    return font;
}

QFont labelFont()
{
    QFont font(kMsGothic);
    font.setPointSize(8);
    return font;
}

} // namespace vellumar
