#include "shell/Twips.h"

#include <QEvent>
#include <QWidget>

namespace vellumar {

static_assert(twipsToPixels(9000) == 600 && twipsToPixels(9100) == 607);
static_assert(twipsToPixels(600) == 40 && twipsToPixels(200) == 13);

FixedOuterSize::FixedOuterSize(QWidget *window, QSize outer)
    : QObject(window), m_window(window), m_outer(outer)
{
    window->installEventFilter(this);
    apply();
}

void FixedOuterSize::apply()
{
    const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    const QSize client = m_outer - frame;
    if (m_window->minimumSize() != client || m_window->maximumSize() != client || m_window->size() != client)
        m_window->setFixedSize(client);
}

bool FixedOuterSize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            apply();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellumar
