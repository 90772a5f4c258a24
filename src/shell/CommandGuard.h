#pragma once
// The one way a window runs a command: at most one at a time; the window's commands held
// off and its input kept from it while the command runs; a progress window over it once
// the command has run for half a second, whose 中止 stops the run at its next wait; any
// error shown in a message box that names what failed, and a stop with what the run had
// already done.
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QTimer;
class QWidget;

namespace vellumar {

class Progress;
class ProgressWindow;

// Shows text in a message box titled "Vellumar" with an OK button; returns once closed.
using ShowMessage = std::function<void(QWidget *parent, const QString &text, QMessageBox::Icon icon)>;
void showMessageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon);

// The message of a stopped run: that it was stopped, then each line of what it had done.
QString stopMessage(const QStringList &done);

// How a command's work ended, as the one set of catch arms every window command uses
// sees it: returned normally; stopped (done: what it had done); failed with a Vellumar
// error (its headline and message) or an unexpected exception (message: "An unexpected
// error occurred." with the exception's text, logged under vellumar.errors).
struct CommandEnd {
    enum class Kind { Succeeded, Stopped, Failed };
    Kind kind = Kind::Succeeded;
    QString headline;
    QString message;
    QStringList done;
    // The headline (when there is one) and the message, one below the other.
    QString text() const;
};
// Runs work and catches whatever it throws; what names the command in the log.
CommandEnd runCatching(const QString &what, const std::function<void()> &work);

class CommandGuard {
public:
    CommandGuard(QWidget *window, ShowMessage showMessage);
    ~CommandGuard();

    // The buttons and menu items disabled while a command runs.
    void addCommand(QWidget *command);
    void addCommand(QAction *command);

    bool isRunning() const { return m_running; }

    // Runs work with the commands disabled and re-enables them afterwards; work reports
    // its steps to the progress it is given. command names the command in the progress
    // window ("ブログへ投稿"); what names it in a failure. A Vellumar error or other
    // exception is shown as "<what> failed." with its message; a stop as stopMessage.
    // Returns whether work returned normally; does nothing and returns false while
    // another command runs. An empty command shows no progress window.
    bool run(const QString &command, const QString &what, const std::function<void(Progress &)> &work);
    // A command that reports no steps (opening a window, the About box): no progress window.
    bool run(const QString &what, const std::function<void()> &work);

    // Asks the run in progress to stop at its next wait (as 中止 does).
    void requestStop();
    // Hides the progress window for the rest of the run (a message box takes its place).
    void hideProgress();
    // Runs ask, a dialog of the command's own (the open-file dialog), with no progress
    // window over it: the window is hidden while ask runs, and its half second starts
    // again once ask returns and the work goes on. Outside a run it just runs ask.
    void whileAsking(const std::function<void()> &ask);
    // The progress window of the run in progress, shown or not yet; null when idle.
    ProgressWindow *progressWindow() const { return m_progress; }
    // What the last stopped run had done (RunStopped::done); empty after any other end.
    const QStringList &lastStopDone() const { return m_lastStopDone; }

    // How long a command runs before its progress window appears.
    static constexpr int kProgressDelayMs = 500;

private:
    class InputBlocker;
    void setCommandsEnabled(bool enabled);
    void reportFailure(const QString &what, const QString &message, const QString &headline = {});

    QPointer<QWidget> m_window;
    ShowMessage m_showMessage;
    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<QAction>> m_actions;
    bool m_running = false;
    ProgressWindow *m_progress = nullptr;
    bool m_progressHidden = false;
    QTimer *m_showLater = nullptr; // the progress window's delay of the run in progress
    bool m_asking = false;         // the run waits on a dialog of its own
    QStringList m_lastStopDone;
};

} // namespace vellumar
