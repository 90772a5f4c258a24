#pragma once
// The one way a window runs a command: at most one at a time, the window's commands
// held off while it runs, and any error shown in a message box that names what failed.
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace vellumar {

// Shows text in a message box titled "Vellumar" with an OK button; returns once closed.
using ShowMessage = std::function<void(QWidget *parent, const QString &text, QMessageBox::Icon icon)>;
void showMessageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon);

class CommandGuard {
public:
    CommandGuard(QWidget *window, ShowMessage showMessage);

    // The buttons and menu items disabled while a command runs.
    void addCommand(QWidget *command);
    void addCommand(QAction *command);

    bool isRunning() const { return m_running; }

    // Runs work with the commands disabled and re-enables them afterwards. A Vellumar
    // error or other exception is shown as "<what> failed." with its message; a stop
    // because the program is closing is not shown. Returns whether work returned
    // normally; does nothing and returns false while another command runs.
    bool run(const QString &what, const std::function<void()> &work);

private:
    void setCommandsEnabled(bool enabled);
    void reportFailure(const QString &what, const QString &message, const QString &headline = {});

    QPointer<QWidget> m_window;
    ShowMessage m_showMessage;
    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<QAction>> m_actions;
    bool m_running = false;
};

} // namespace vellumar
