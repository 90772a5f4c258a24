#include "shell/Form1.h"

#include "compose/AutoPoster.h"
#include "compose/BuiltInIds.h"
#include "compose/SavedRowList.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "shell/AppIcon.h"
#include "shell/AutoPostWindow.h"
#include "shell/PreferencesWindow.h"
#include "shell/ShellFonts.h"
#include "shell/Twips.h"
#include "shell/frmAbout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace vellumar {

Form1::Form1(Form2Options editorOptions, QWidget *parent)
    : QMainWindow(parent),
      m_editorOptions(std::move(editorOptions)),
      m_guard(this, m_editorOptions.showMessage ? m_editorOptions.showMessage : ShowMessage(showMessageBox))
{
    if (!m_editorOptions.confirm)
        m_editorOptions.confirm = Form2Options::standard().confirm;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vellumar"));
    setWindowIcon(appIcon());
    setFont(windowFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    // Preferences stay open to the user during an auto-posting run: the run reads its
    // settings once, at its start.
    QMenu *menutools = menuBar()->addMenu(tr("&Tools"));
    menutools->setObjectName(QStringLiteral("menutools"));
    menuPreferences = menutools->addAction(tr("Preferences..."));
    menuPreferences->setObjectName(QStringLiteral("menuPreferences"));
    connect(menuPreferences, &QAction::triggered, this, [this] {
        // The launcher's settings are the editor's too: read them now, so that both hold them.
        m_editorOptions.currentSettings();
        openPreferences(this, m_editorOptions);
    });

    QMenu *menuhelp = menuBar()->addMenu(QStringLiteral("ヘルプ（&H）"));
    menuhelp->setObjectName(QStringLiteral("menuhelp"));
    menuabout = menuhelp->addAction(QStringLiteral("about(&A)"));
    menuabout->setObjectName(QStringLiteral("menuabout"));

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    const auto button = [client](const char *name, const QString &caption, QRect twips) {
        auto *b = new QPushButton(caption, client);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        return b;
    };
    Command1 = button("Command1", QStringLiteral("設定画面へ"), {720, 720, 2415, 735});
    Command2 = button("Command2", QStringLiteral("Command1"), {3960, 720, 2415, 735});
    Command3 = button("Command3", QStringLiteral("自動投稿実行"), {720, 2280, 2415, 735});
    Command4 = button("Command4", QStringLiteral("自動投稿停止"), {3960, 2280, 2415, 735});

    new OuterGeometry(this, twipsSize(7335, 4305));

    // The launcher's commands are short; the About box's modality holds off the rest,
    // so the guard disables nothing here.
    connect(Command1, &QPushButton::clicked, this, &Form1::command1Click);
    connect(menuabout, &QAction::triggered, this, &Form1::menuaboutClick);
    connect(Command3, &QPushButton::clicked, this, &Form1::command3Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::command4Click);
    // Command2 does nothing.
}

namespace {

// A start that failed: one headline, the error's own when it has one (it names the start
// as this does), then its message.
// One headline: the error's own where it has one, else that auto-posting could not start.
QString startFailure(const CommandEnd &end)
{
    return (end.headline.isEmpty() ? QCoreApplication::translate("Form1", "Auto-posting could not start.") : end.headline)
        + QLatin1Char('\n') + end.message;
}

QString summaryText(const AutoPostSummary &summary)
{
    QString text = QCoreApplication::translate("Form1", "Auto-posting has ended: published %1, skipped %2, failed %3.")
                       .arg(summary.published)
                       .arg(summary.skipped)
                       .arg(summary.failed);
    if (summary.uncertain > 0)
        text += QLatin1Char('\n')
            + QCoreApplication::translate("Form1", "%1 row(s) may have been posted: look at the blog.").arg(summary.uncertain);
    if (summary.stopped)
        text += QLatin1Char('\n') + QCoreApplication::translate("Form1", "The run was stopped; the rows not posted are posted by the next run.");
    for (const AutoPostRow &row : summary.rows) {
        if (row.state == RowState::Failed || row.state == RowState::Uncertain)
            text += QLatin1Char('\n') + QCoreApplication::translate("Form1", "Row %1 (%2): %3").arg(row.number).arg(row.service, row.detail);
    }
    return text;
}

} // namespace

void Form1::command3Click()
{
    if (m_autoPosting)
        return;
    delete m_autoPostWindow.data(); // the last run's window; not in a handler of its own here
    QList<SavedRowSummary> rows;
    const CommandEnd listed = runCatching(QStringLiteral("listing the saved rows"), [&] {
        const Environment env(settings());
        rows = ListSavedRows(env.folder.filePath(QStringLiteral("\\wp.csv")), env);
    });
    if (listed.kind != CommandEnd::Kind::Succeeded) {
        showMessage(this, startFailure(listed),
                    QMessageBox::Warning);
        return;
    }
    auto *window = new AutoPostWindow;
    m_autoPostWindow = window;
    connect(window, &AutoPostWindow::stopRequested, this, &Form1::command4Click);
    connect(window, &AutoPostWindow::startRequested, this, &Form1::startAutoPost);
    connect(window, &AutoPostWindow::deleteRequested, this, &Form1::deleteRows);
    window->showChoices(rows);
    window->show();
}

void Form1::deleteRows(const QList<int> &rows)
{
    if (m_autoPosting || !m_autoPostWindow)
        return;
    QStringList numbers;
    for (int n : rows)
        numbers << QString::number(n);
    const QString question = QCoreApplication::translate("Form1", "Remove row(s) %1 from wp.csv? The file as it is now is kept as wp.csv.bak.")
                                 .arg(numbers.join(QStringLiteral(", ")));
    if (!m_editorOptions.confirm(m_autoPostWindow, question))
        return;
    const CommandEnd removed = runCatching(QStringLiteral("removing saved rows"), [&] {
        const Environment env(settings());
        const QString path = env.folder.filePath(QStringLiteral("\\wp.csv"));
        DeleteSavedRows(path, rows, env);
        m_autoPostWindow->showChoices(ListSavedRows(path, env));
    });
    if (removed.kind != CommandEnd::Kind::Succeeded)
        showMessage(m_autoPostWindow, QCoreApplication::translate("Form1", "The rows could not be removed.") + QLatin1Char('\n') + removed.text(),
                    QMessageBox::Warning);
}

void Form1::startAutoPost()
{
    if (m_autoPosting || !m_autoPostWindow)
        return;
    AutoPostWindow *window = m_autoPostWindow;
    AutoPostOptions options;
    const CommandEnd chosen = runCatching(QStringLiteral("reading the auto-post choices"), [&] { options = window->chosenOptions(); });
    if (chosen.kind != CommandEnd::Kind::Succeeded) {
        showMessage(window, chosen.text(), QMessageBox::Warning);
        return;
    }
    if (options.rows.isEmpty()) {
        showMessage(window, QCoreApplication::translate("Form1", "No row is ticked: tick the rows to post, then press 自動投稿実行."),
                    QMessageBox::Information);
        return;
    }
    m_autoPosting = true;
    RunControl::clearStop();
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    menuabout->setEnabled(false);
    window->startRun();

    const auto [summary, icon, ran] = runAutoPost(options, window);

    if (m_autoPostWindow && ran) {
        m_autoPostWindow->finish(summary);
        m_autoPostWindow->setAttribute(Qt::WA_DeleteOnClose);
    } else if (m_autoPostWindow) {
        m_autoPostWindow->backToChoices(); // refused before any row: the choices can be changed
    }
    Command1->setEnabled(true);
    Command3->setEnabled(true);
    menuabout->setEnabled(true);
    m_autoPosting = false;
    if (m_closeRequested) {
        if (m_autoPostWindow)
            m_autoPostWindow->close();
        close();
        return;
    }
    showMessage(m_autoPostWindow ? static_cast<QWidget *>(m_autoPostWindow) : this, summary, icon);
}

Form1::RunOutcome Form1::runAutoPost(AutoPostOptions options, AutoPostWindow *window)
{
    RunOutcome outcome{{}, QMessageBox::Warning, true};
    const CommandEnd end = runCatching(QStringLiteral("auto-posting"), [&] {
        const Environment env(settings());
        options.file = env.folder.filePath(QStringLiteral("\\wp.csv"));
        const ComposerServicesFactory services = m_editorOptions.services
            ? ComposerServicesFactory(m_editorOptions.services)
            : ComposerServicesFactory([](const Environment &, EditorFields &, std::function<void(const QString &)>) {
                  return ComposerServices{};
              });
        const AutoPostSummary result =
            RunAutoPost(options, env, services, window->listener(),
                        m_editorOptions.passwordProtection ? m_editorOptions.passwordProtection() : PasswordProtection());
        outcome.summary = summaryText(result);
        const QString builtInIds = TakeNoticeOnce(
            BuiltInIdNotice(env.settings.autopostAmazon, QString(), env.settings.autopostRakuten, QString(), env.settings));
        if (!builtInIds.isEmpty())
            outcome.summary += QLatin1Char('\n') + builtInIds;
        if (result.failed == 0 && result.uncertain == 0 && !result.stopped)
            outcome.icon = QMessageBox::Information;
    });
    if (end.kind == CommandEnd::Kind::Stopped)
        outcome.summary = QCoreApplication::translate("Form1", "Auto-posting was stopped.");
    else if (end.kind == CommandEnd::Kind::Failed)
        outcome = {startFailure(end), QMessageBox::Warning, false};
    return outcome;
}

const Settings &Form1::settings() { return m_editorOptions.currentSettings(); }

void Form1::showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon) const
{
    if (m_editorOptions.showMessage)
        m_editorOptions.showMessage(parent, text, icon);
}

void Form1::command4Click()
{
    if (m_autoPosting)
        RunControl::requestStop();
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (m_autoPosting) {
        // The run stops at its next wait; the launcher closes once it has unwound.
        m_closeRequested = true;
        RunControl::requestStop();
        hide();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void Form1::command1Click()
{
    m_guard.run(tr("Opening the editor"), [this] {
        auto *editor = new Form2(m_editorOptions);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->load();
        setAttribute(Qt::WA_DeleteOnClose);
        close();
    });
}

void Form1::menuaboutClick()
{
    m_guard.run(tr("Showing the About box"), [this] {
        frmAbout box(this);
        box.exec();
    });
}

} // namespace vellumar
