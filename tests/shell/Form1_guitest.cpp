// The launcher: its captions and layout, the three buttons that do nothing, the way to
// the editor and the modal About box.
#include "shell/Form1.h"

#include "shell/ShellTestSupport.h"
#include "shell/frmAbout.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class Form1Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void SetUp() override
    {
        launcher = new Form1(probe.options());
        launcher->show();
    }
    void TearDown() override { deleteAllWindows(); }

    QPushButton *button(const char *name) const { return launcher->findChild<QPushButton *>(name); }
    static QList<Form2 *> editors()
    {
        QList<Form2 *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<Form2 *>(w))
                found << editor;
        return found;
    }

    WindowProbe probe;
    QPointer<Form1> launcher;
};

TEST_F(Form1Test, ShowsItsCaptionsAndMenu)
{
    EXPECT_EQ(launcher->windowTitle(), QStringLiteral("Vellumar"));
    const struct {
        const char *name;
        QString caption;
        QRect geometry;
    } buttons[] = {
        {"Command1", "設定画面へ", {48, 48, 161, 49}},
        {"Command2", "Command1", {264, 48, 161, 49}},
        {"Command3", "自動投稿実行", {48, 152, 161, 49}},
        {"Command4", "自動投稿停止", {264, 152, 161, 49}},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(button(b.name)->text(), b.caption) << b.name;
        EXPECT_EQ(button(b.name)->geometry(), b.geometry) << b.name;
    }
    const QList<QAction *> menus = launcher->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ヘルプ（&H）"));
    ASSERT_EQ(menus[0]->menu()->actions().size(), 1);
    EXPECT_EQ(menus[0]->menu()->actions()[0]->text(), QStringLiteral("about(&A)"));

    EXPECT_EQ(launcher->frameGeometry().size(), QSize(489, 287));
    EXPECT_EQ(launcher->minimumSize(), launcher->maximumSize());
    EXPECT_FALSE(launcher->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(launcher->windowIcon().isNull());
}

TEST_F(Form1Test, TheThreeOtherButtonsDoNothing)
{
    const QList<QWidget *> before = visibleTopLevels();
    for (const char *name : {"Command2", "Command3", "Command4"}) {
        button(name)->click();
        EXPECT_EQ(visibleTopLevels(), before) << name;
        EXPECT_TRUE(editors().isEmpty()) << name;
        EXPECT_EQ(button(name)->text(), QString::fromUtf8(name == QByteArray("Command2") ? "Command1"
                                                          : name == QByteArray("Command3") ? "自動投稿実行"
                                                                                            : "自動投稿停止"));
    }
    EXPECT_TRUE(probe.messages.isEmpty());
}

TEST_F(Form1Test, Command1LeavesTheEditorAsTheOnlyWindow)
{
    button("Command1")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(launcher.isNull()) << "the launcher was not unloaded";
    const QList<Form2 *> opened = editors();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(visibleTopLevels(), (QList<QWidget *>{opened[0]}));
    EXPECT_EQ(opened[0]->frameGeometry(), QRect(40, 13, 600, 607));
    EXPECT_TRUE(probe.messages.isEmpty());
    EXPECT_EQ(probe.programEnded, 0);
}

TEST_F(Form1Test, AboutIsModalOverTheLauncher)
{
    // Looked at while the About box's modal loop runs (the box is gone afterwards).
    bool aboutIsModal = false;
    QWidget *modalParent = nullptr;
    bool editorOpened = true;
    QTimer::singleShot(0, launcher, [&] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        aboutIsModal = about->isModal() && about->isVisible();
        modalParent = about->parentWidget();
        // Input meant for the launcher is blocked while the box is open.
        QTest::mouseClick(launcher->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        editorOpened = !editors().isEmpty();
        about->close();
    });
    launcher->findChild<QAction *>("menuabout")->trigger();

    EXPECT_TRUE(aboutIsModal);
    EXPECT_EQ(modalParent, launcher.data());
    EXPECT_FALSE(editorOpened);
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    EXPECT_TRUE(launcher->isVisible());
    EXPECT_TRUE(probe.messages.isEmpty());
}

} // namespace
