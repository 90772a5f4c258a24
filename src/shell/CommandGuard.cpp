#include "shell/CommandGuard.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>
#include <exception>

namespace vellumar {

void showMessageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QStringLiteral("Vellumar"), text, QMessageBox::Ok, parent);
    box.exec();
}

CommandGuard::CommandGuard(QWidget *window, ShowMessage showMessage)
    : m_window(window), m_showMessage(std::move(showMessage))
{
}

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

bool CommandGuard::run(const QString &what, const std::function<void()> &work)
{
    if (m_running)
        return false;
    m_running = true;
    RunControl::clearStop();
    setCommandsEnabled(false);

    bool succeeded = false;
    try {
        work();
        succeeded = true;
    } catch (const RunStopped &) {
        // The window is closing; the run has unwound and there is no one to tell.
    } catch (const Error &e) {
        reportFailure(what, e.message(), e.headline());
    } catch (const std::exception &e) {
        reportFailure(what, QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(what, QCoreApplication::translate("CommandGuard", "An unexpected error occurred."));
    }

    setCommandsEnabled(true);
    m_running = false;
    return succeeded;
}

} // namespace vellumar
