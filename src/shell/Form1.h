#pragma once
// The launcher, the program's first window: "設定画面へ" opens the editor and closes
// the launcher for good; the Help menu opens the About box. The other three buttons
// carry captions only.
#include "shell/CommandGuard.h"
#include "shell/Form2.h"

#include <QMainWindow>

class QAction;
class QPushButton;

namespace vellumar {

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // editorOptions are handed to the editor window that Command1 opens.
    explicit Form1(Form2Options editorOptions = Form2Options::standard(), QWidget *parent = nullptr);

private:
    void command1Click();  // opens the editor, closes the launcher
    void menuaboutClick(); // the About box, modal

    Form2Options m_editorOptions;
    CommandGuard m_guard;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QAction *menuabout = nullptr;
};

} // namespace vellumar
