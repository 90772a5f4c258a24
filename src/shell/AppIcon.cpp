#include "shell/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vellumar {
namespace {

QPainterPath closedPath(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

} // namespace

QPixmap appIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    // The sheet, with its top right corner folded down.
    const QPainterPath sheet = closedPath({{5, 2}, {21, 2}, {27, 8}, {27, 30}, {5, 30}});
    p.setPen(QPen(QColor(0x7a, 0x5c, 0x2e), 1.2));
    p.setBrush(QColor(0xf6, 0xec, 0xd2));
    p.drawPath(sheet);
    const QPainterPath fold = closedPath({{21, 2}, {21, 8}, {27, 8}});
    p.setBrush(QColor(0xdc, 0xc8, 0x98));
    p.drawPath(fold);

    // Lines of writing.
    p.setPen(QPen(QColor(0x9a, 0x86, 0x60), 1.0));
    for (int y = 12; y <= 24; y += 4)
        p.drawLine(QPointF(8, y), QPointF(y < 20 ? 22 : 16, y));

    // A pen nib writing the last line.
    const QPainterPath nib = closedPath({{29, 13}, {31, 15}, {20, 26}, {17, 27}, {18, 24}});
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
