#pragma once
// The small progress window of a long command: the command, the current step in words,
// a bar where the number of steps is known, the elapsed seconds and "中止". It stands
// over the window that runs the command (never inside it). Pressing 中止, its close box
// or Escape asks for a stop; the window stays until the run has ended.
#include "platform/Progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vellumar {

class ElapsedLabel;

class ProgressWindow : public QWidget, public Progress {
    Q_OBJECT
public:
    // command: what the user started, as the button reads ("ブログへ投稿").
    ProgressWindow(QWidget *over, const QString &command);

    // Progress: shows the step (with "(n/m)" and the bar when total is known).
    void step(const QString &text, int index, int total) override;

    // Shows the window over its owner, centred on it.
    void showOver();

Q_SIGNALS:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pressStop();

    QWidget *m_over;
    QLabel *m_command = nullptr;
    QLabel *m_step = nullptr;
    QProgressBar *m_bar = nullptr;
    ElapsedLabel *m_elapsed = nullptr;
    QPushButton *m_stop = nullptr;
    bool m_stopPressed = false;
};

} // namespace vellumar
