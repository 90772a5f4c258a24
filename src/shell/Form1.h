#pragma once
// The launcher, the program's first window: "設定画面へ" opens the editor and closes
// the launcher for good; the Help menu opens the About box. "自動投稿実行" opens an
// AutoPostWindow on the rows of the working folder's wp.csv; its 「自動投稿実行」 runs
// the auto-poster over the ticked rows (the launcher stays, "設定画面へ" disabled
// meanwhile) and shows a summary at the end, its 「行を削除」 removes the ticked rows
// from wp.csv after a confirmation; "自動投稿停止" stops a run at its next wait.
// "Command1" carries its caption only. 「環境設定...」 opens the
// preferences window, during an auto-posting run too.
#include "shell/CommandGuard.h"
#include "compose/AutoPoster.h"
#include "shell/Form2.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QPushButton;

namespace vellumar {

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // editorOptions are handed to the editor window that Command1 opens.
    explicit Form1(Form2Options editorOptions = Form2Options::standard(), QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void command1Click();  // opens the editor, closes the launcher
    void command3Click();  // auto-posting over wp.csv
    void command4Click();  // stops the auto-posting run
    void startAutoPost();  // the window's 自動投稿実行: runs the ticked rows
    void deleteRows(const QList<int> &rows); // the window's 行を削除
    // Runs the auto-poster in window: the summary, how to show it, and whether the run
    // began (false: refused before any row, nothing posted).
    struct RunOutcome {
        QString summary;
        QMessageBox::Icon icon;
        bool ran;
    };
    RunOutcome runAutoPost(AutoPostOptions options, class AutoPostWindow *window);
    // The settings every command runs with (shared with the editor).
    const Settings &settings();
    void showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon) const;
    void menuaboutClick(); // the About box, modal

    Form2Options m_editorOptions;
    CommandGuard m_guard;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QAction *menuabout = nullptr;
    QAction *menuPreferences = nullptr; // 「環境設定...」
    QPointer<class AutoPostWindow> m_autoPostWindow;
    bool m_autoPosting = false;
    bool m_closeRequested = false;
};

} // namespace vellumar
