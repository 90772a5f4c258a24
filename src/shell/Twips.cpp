#include "shell/Twips.h"

#include <QEvent>
#include <QWidget>

namespace vellumar {

static_assert(twipsToPixels(9000) == 600 && twipsToPixels(9100) == 607);
static_assert(twipsToPixels(600) == 40 && twipsToPixels(200) == 13);

OuterGeometry::OuterGeometry(QWidget *window, QSize outerSize, std::optional<QPoint> outerPosition)
    : QObject(window), m_window(window), m_outerSize(outerSize), m_outerPosition(outerPosition)
{
    window->installEventFilter(this);
    apply();
}

void OuterGeometry::apply()
{
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (m_frameUsed == frame)
        return;
    m_frameUsed = frame;
    m_window->setFixedSize(m_outerSize.shrunkBy(frame));
    if (m_outerPosition)
        m_window->move(*m_outerPosition); // a window's position is that of its frame
}

bool OuterGeometry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        // The window manager frames a window some time after it is shown, with no event
        // of its own; the next activation or repaint finds the new frame.
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
            apply();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellumar
