#include "shell/Form1.h"

#include "shell/AppIcon.h"
#include "shell/ShellFonts.h"
#include "shell/Twips.h"
#include "shell/frmAbout.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace vellumar {

Form1::Form1(Form2Options editorOptions, QWidget *parent)
    : QMainWindow(parent),
      m_editorOptions(std::move(editorOptions)),
      m_guard(this, m_editorOptions.showMessage ? m_editorOptions.showMessage : ShowMessage(showMessageBox))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vellumar"));
    setWindowIcon(appIcon());
    setFont(windowFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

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
    // Command2, Command3 and Command4 do nothing.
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
