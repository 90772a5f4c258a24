#pragma once
// The launcher, the program's first window: "設定画面へ" opens the editor and closes
// the launcher for good; the Help menu opens the About box. "自動投稿実行" runs the
// auto-poster over the working folder's wp.csv in an AutoPostWindow (the launcher stays,
// "設定画面へ" disabled meanwhile) and shows a summary at the end; "自動投稿停止" stops
// that run at its next wait. "Command1" carries its caption only.
#include "shell/CommandGuard.h"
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
    // One auto-posting run over wp.csv, its rows shown in window; throws as RunAutoPost.
    struct AutoPostSummary runAutoPost(class AutoPostWindow &window);
    void menuaboutClick(); // the About box, modal

    Form2Options m_editorOptions;
    CommandGuard m_guard;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QAction *menuabout = nullptr;
    QPointer<class AutoPostWindow> m_autoPostWindow;
    bool m_autoPosting = false;
    bool m_closeRequested = false;
};

} // namespace vellumar
