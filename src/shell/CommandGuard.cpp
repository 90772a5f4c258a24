#include "shell/CommandGuard.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "platform/UnexpectedError.h"
#include "shell/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace vellumar {

// Keeps user input from the window while a command runs, as a modal progress window
// would, but lets its close box through: Qt drops the close of a window that a modal
// window blocks, and the close box must stop the run.
class CommandGuard::InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!isUserInput(event->type()) || !receiver->isWidgetType() || !m_window)
            return false;
        return static_cast<QWidget *>(receiver)->window() == m_window;
    }

private:
    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

    QPointer<QWidget> m_window;
};

void showMessageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("Vellumar"), text, QMessageBox::Ok, parent);
    box.exec();
}

QString stopMessage(const QStringList &done)
{
    QStringList lines{QCoreApplication::translate("CommandGuard", "The run was stopped.")};
    lines += done;
    return lines.join(QLatin1Char('\n'));
}

QString CommandEnd::text() const
{
    return headline.isEmpty() ? message : headline + QLatin1Char('\n') + message;
}

CommandEnd runCatching(const QString &what, const std::function<void()> &work)
{
    CommandEnd end;
    try {
        work();
    } catch (const RunStopped &stop) {
        end.kind = CommandEnd::Kind::Stopped;
        end.done = stop.done();
    } catch (const Error &e) {
        end.kind = CommandEnd::Kind::Failed;
        end.headline = e.headline();
        end.message = e.message();
    } catch (...) {
        end.kind = CommandEnd::Kind::Failed;
        end.message = reportUnexpected(what, std::current_exception());
    }
    return end;
}

CommandGuard::CommandGuard(QWidget *window, ShowMessage showMessage)
    : m_window(window), m_showMessage(std::move(showMessage))
{
}

CommandGuard::~CommandGuard() = default;

void CommandGuard::addCommand(QWidget *command) { m_widgets.append(command); }
void CommandGuard::addCommand(QAction *command) { m_actions.append(command); }

void CommandGuard::setCommandsEnabled(bool enabled)
{
    for (const QPointer<QWidget> &w : std::as_const(m_widgets))
        if (w)
            w->setEnabled(enabled);
    for (const QPointer<QAction> &a : std::as_const(m_actions))
        if (a)
            a->setEnabled(enabled);
}

void CommandGuard::reportFailure(const QString &what, const QString &message, const QString &headline)
{
    // The first line names what failed: the error's own headline (command and service),
    // else the command.
    const QString first = headline.isEmpty() ? QCoreApplication::translate("CommandGuard", "%1 failed.").arg(what) : headline;
    if (m_showMessage)
        m_showMessage(m_window, first + QStringLiteral("\n\n") + message, QMessageBox::Warning);
}

void CommandGuard::requestStop()
{
    if (m_running)
        RunControl::requestStop();
}

void CommandGuard::hideProgress()
{
    m_progressHidden = true;
    if (m_progress)
        m_progress->hide();
}

void CommandGuard::whileAsking(const std::function<void()> &ask)
{
    if (!m_running || m_asking) {
        ask();
        return;
    }
    m_asking = true;
    if (m_showLater)
        m_showLater->stop();
    const bool wasShown = m_progress && m_progress->isVisible();
    if (wasShown)
        m_progress->hide();
    // The delay starts again when ask returns, or throws (then the run ends anyway).
    struct Resume {
        CommandGuard &guard;
        ~Resume()
        {
            guard.m_asking = false;
            if (guard.m_showLater && !guard.m_progressHidden)
                guard.m_showLater->start(kProgressDelayMs);
        }
    } resume{*this};
    ask();
}

bool CommandGuard::run(const QString &what, const std::function<void()> &work)
{
    return run(QString(), what, [&work](Progress &) { work(); });
}

bool CommandGuard::run(const QString &command, const QString &what, const std::function<void(Progress &)> &work)
{
    if (m_running)
        return false;
    m_running = true;
    m_lastStopDone.clear();
    RunControl::clearStop();
    setCommandsEnabled(false);

    // The progress window is made now, to take the steps, and shown if the run lasts. A
    // child of the window, so that it stands over it; guarded in case the window goes first.
    const QPointer<ProgressWindow> progress = new ProgressWindow(m_window, command);
    ProgressWindow &listener = *progress;
    m_progress = progress;
    m_progressHidden = false;
    QObject::connect(progress, &ProgressWindow::stopRequested, progress, [this] { requestStop(); });
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, progress, [this] {
        if (!m_progressHidden && !m_asking && m_window && m_window->isVisible() && m_progress)
            m_progress->showOver();
    });
    if (!command.isEmpty()) {
        showLater.start(kProgressDelayMs);
        m_showLater = &showLater;
    }
    std::optional<InputBlocker> blocker;
    if (QApplication::instance())
        blocker.emplace(m_window);

    const CommandEnd end = runCatching(what, [&] { work(listener); });
    if (end.kind == CommandEnd::Kind::Stopped)
        m_lastStopDone = end.done;

    // The run has ended: its window goes before anything is said about it.
    showLater.stop();
    m_showLater = nullptr;
    blocker.reset();
    m_progress = nullptr;
    delete progress.data();
    if (end.kind == CommandEnd::Kind::Stopped && m_showMessage)
        m_showMessage(m_window, stopMessage(m_lastStopDone), QMessageBox::Information);
    else if (end.kind == CommandEnd::Kind::Failed)
        reportFailure(what, end.message, end.headline);

    RunControl::clearStop();
    setCommandsEnabled(true);
    m_running = false;
    return end.kind == CommandEnd::Kind::Succeeded;
}

} // namespace vellumar
