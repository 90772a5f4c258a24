#include "shell/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace vellumar {

QPixmap appIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    // The sheet, with its top right corner folded down.
    QPainterPath sheet;
    sheet.moveTo(5, 2);
    sheet.lineTo(21, 2);
    sheet.lineTo(27, 8);
    sheet.lineTo(27, 30);
    sheet.lineTo(5, 30);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x7a, 0x5c, 0x2e), 1.2));
    p.setBrush(QColor(0xf6, 0xec, 0xd2));
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(21, 2);
    fold.lineTo(21, 8);
    fold.lineTo(27, 8);
    fold.closeSubpath();
    p.setBrush(QColor(0xdc, 0xc8, 0x98));
    p.drawPath(fold);

    // Lines of writing.
    p.setPen(QPen(QColor(0x9a, 0x86, 0x60), 1.0));
    for (int y = 12; y <= 24; y += 4)
        p.drawLine(QPointF(8, y), QPointF(y < 20 ? 22 : 16, y));

    // A pen nib writing the last line.
    QPainterPath nib;
    nib.moveTo(29, 13);
    nib.lineTo(31, 15);
    nib.lineTo(20, 26);
    nib.lineTo(17, 27);
    nib.lineTo(18, 24);
    nib.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x2a, 0x5c), 0.8));
    p.setBrush(QColor(0x2b, 0x5c, 0xb8));
    p.drawPath(nib);
    return pixmap;
}

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(appIconPixmap(size));
    return icon;
}

} // namespace vellumar
