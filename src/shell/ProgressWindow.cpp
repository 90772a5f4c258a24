#include "shell/ProgressWindow.h"

#include "shell/ElapsedLabel.h"
#include "shell/ShellFonts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumar {

ProgressWindow::ProgressWindow(QWidget *over, const QString &command)
    : QWidget(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_over(over)
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Vellumar"));
    setFont(windowFont());

    m_command = new QLabel(command, this);
    m_command->setObjectName(QStringLiteral("command"));
    QFont bold = m_command->font();
    bold.setBold(true);
    m_command->setFont(bold);
    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("step"));
    m_step->setWordWrap(true);
    m_step->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("bar"));
    m_bar->setTextVisible(false);
    m_bar->hide();
    // Once a second: the elapsed time is all that changes between steps.
    m_elapsed = new ElapsedLabel([](qint64 s) { return tr("Elapsed: %1 s").arg(s); }, 1000, this);
    m_stop = new QPushButton(tr("Stop"), this);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_elapsed, 1);
    bottom->addWidget(m_stop);
    // A frame of its own, so that the window stands out from the editor beneath it even
    // where the window manager draws no border.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(m_command);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    layout->addLayout(bottom);
    setFixedWidth(360);

    connect(m_stop, &QPushButton::clicked, this, &ProgressWindow::pressStop);
}

void ProgressWindow::step(const QString &text, int index, int total)
{
    if (m_stopPressed)
        return; // "Stopping" stays until the run has ended
    const bool counted = total > 0 && index > 0 && index <= total;
    m_step->setText(counted ? QStringLiteral("%1 (%2/%3)").arg(text).arg(index).arg(total) : text);
    if (counted) {
        m_bar->setRange(0, total);
        m_bar->setValue(index);
    }
    m_bar->setVisible(counted);
}

void ProgressWindow::showOver()
{
    adjustSize();
    if (m_over) {
        const QRect owner = m_over->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void ProgressWindow::pressStop()
{
    if (m_stopPressed)
        return;
    m_stopPressed = true;
    m_stop->setEnabled(false);
    m_step->setText(tr("Stopping..."));
    m_bar->hide();
    Q_EMIT stopRequested();
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window is a stop; the window goes when the run has ended.
    event->ignore();
    pressStop();
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        pressStop();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vellumar
