#include "shell/ShellFonts.h"

#include <QStringList>

namespace vellumar {
namespace {

const QString kMsGothic = QStringLiteral("ＭＳゴシック");

} // namespace

void installFontSubstitutions()
{
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")};
    for (const QString &family : {kMsGothic, QStringLiteral("MS Gothic")}) {
        if (QFont::substitutes(family) != gothic) {
            QFont::removeSubstitutions(family);
            QFont::insertSubstitutions(family, gothic);
        }
    }
}

QFont labelFont()
{
    QFont font(kMsGothic);
    font.setPointSize(8);
    return font;
}

} // namespace vellumar
