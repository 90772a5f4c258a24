// The About box: caption, version line, layout, and the keys that close it.
#include "shell/frmAbout.h"

#include "shell/ShellTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class frmAboutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void TearDown() override { deleteAllWindows(); }
};

TEST_F(frmAboutTest, ShowsTitleAndVersion)
{
    frmAbout box;
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Vellumarのﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(box.findChild<QLabel *>("lblVersion")->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.0.0"));
    EXPECT_EQ(box.findChild<QLabel *>("lblTitle")->text(), QStringLiteral("Vellumar"));
    const QString description = box.findChild<QLabel *>("lblDescription")->text();
    EXPECT_FALSE(description.isEmpty());
    EXPECT_FALSE(description.contains('\n'));
    EXPECT_FALSE(box.findChild<QLabel *>("picIcon")->pixmap().isNull());

    auto *ok = box.findChild<QPushButton *>("cmdOK");
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(283, 175, 92, 23));
    EXPECT_EQ(box.frameGeometry(), QRect(156, 129, 382, 237));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
}

TEST_F(frmAboutTest, OkEnterAndEscapeEachCloseIt)
{
    const struct {
        const char *what;
        std::function<void(QPushButton *ok)> press;
    } closers[] = {
        {"OK", [](QPushButton *ok) { ok->click(); }},
        {"Enter", [](QPushButton *ok) { QTest::keyClick(ok, Qt::Key_Return); }},
        {"Enter on the keypad", [](QPushButton *ok) { QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Escape", [](QPushButton *ok) { QTest::keyClick(ok, Qt::Key_Escape); }},
    };
    for (const auto &c : closers) {
        frmAbout box;
        bool wasModal = false;
        // Pressed once the modal loop runs; the guard timer ends a loop that stays open.
        QTimer::singleShot(0, &box, [&] {
            wasModal = QApplication::activeModalWidget() == &box;
            c.press(box.findChild<QPushButton *>("cmdOK"));
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &box, [&] { box.done(-1); });
        guard.start(5000);
        const int result = box.exec();
        EXPECT_TRUE(wasModal) << c.what;
        EXPECT_NE(result, -1) << c.what << " left the box open";
        EXPECT_FALSE(box.isVisible()) << c.what;
    }
}

} // namespace
