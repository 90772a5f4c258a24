// The message boxes a user sees when a publish fails, through the program's own wiring,
// its real message box and its Japanese catalogue: a network fault, a browser-page fault
// and a WordPress fault, each headed by the service that failed, with Japanese buttons.
// With VELLUMAR_SCREENSHOT_DIR set (and a display, e.g. under xvfb-run), each box is also
// photographed there as error-<fault>.png with ImageMagick's import.
#include "shell/Form2.h"

#include "fakes/FakeHttpServer.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/FaultServer.h"
#include "fakes/JapaneseMessages.h"
#include "shell/CommandGuard.h"
#include "shell/ShellTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ErrorBoxes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void TearDown() override
    {
        form.reset();
        deleteAllWindows();
    }

    // Publishes to url with the program's wiring and returns the box it showed.
    SeenBox publish(const QString &url, const char *screenshot, const QString &fc2Domain = QString())
    {
        Form2Options o = probe.options();
        Settings settings = testSettings(probe.folder.path());
        if (!fc2Domain.isEmpty())
            settings.fc2Domain = fc2Domain;
        o.settings = std::make_shared<SharedSettings>(settings);
        SeenBox seen;
        o.showMessage = [&seen, screenshot](QWidget *parent, const QString &text, QMessageBox::Icon icon) {
            // The real box, read and closed once it is on screen.
            QTimer::singleShot(300, [&seen, screenshot] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.icon = box->icon();
                for (QAbstractButton *b : box->buttons())
                    seen.buttons << b->text();
                const QByteArray dir = qgetenv("VELLUMAR_SCREENSHOT_DIR");
                if (!dir.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
                    QCoreApplication::processEvents();
                    QProcess::execute(QStringLiteral("import"),
                                      {QStringLiteral("-window"), QStringLiteral("root"),
                                       QString::fromLocal8Bit(dir) + QStringLiteral("/error-%1.png").arg(QLatin1String(screenshot))});
                }
                box->accept();
            });
            showMessageBox(parent, text, icon);
        };
        form = std::make_unique<Form2>(std::move(o));
        form->load();
        form->fields().setText(Field::Id, QStringLiteral("admin"));
        form->fields().setText(Field::Pass, QStringLiteral("secret"));
        form->fields().setText(Field::Url, url);
        form->fields().setText(Field::Title, QStringLiteral("今日の記事"));
        form->fields().setText(Field::Note, QStringLiteral("本文です。"));
        form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        return seen;
    }

    JapaneseMessages japanese;
    WindowProbe probe;
    std::unique_ptr<Form2> form;
};

// The box's paragraphs: the headline, then the lines of the error.
QStringList linesOf(const SeenBox &box) { return box.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

} // namespace

TEST_F(ErrorBoxes, ANetworkFault)
{
    ASSERT_TRUE(japanese.loaded());
    DeadAddress dead;
    const QString url = dead.url(QStringLiteral("/xmlrpc.php"));
    const SeenBox box = publish(url, "network");
    EXPECT_EQ(box.title, QStringLiteral("Vellumar"));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    const QStringList lines = linesOf(box);
    ASSERT_GE(lines.size(), 4) << box.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("WordPress への投稿に失敗しました。"));
    EXPECT_EQ(lines[1], QStringLiteral("手順 1/4 (下書きを作成) で止まりました。"));
    EXPECT_EQ(lines[2], QStringLiteral("「%1」に接続できませんでした。サーバーが止まっているか、アドレスが違います。").arg(url));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("詳細: "))) << box.text.toStdString();
}

TEST_F(ErrorBoxes, ABrowserPageFault)
{
    ASSERT_TRUE(japanese.loaded());
    FaultServer faults;
    const QString address = QStringLiteral("127.0.0.1:%1").arg(faults.port());
    const SeenBox box = publish(faults.url(QStringLiteral("/noform/login.php")), "browser", address);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(linesOf(box), (QStringList{QStringLiteral("FC2 への投稿に失敗しました。"),
                                         QStringLiteral("「ログイン」の手順で止まりました。"),
                                         QStringLiteral("ページに、この手順で入力するフォームがありません。"),
                                         QStringLiteral("「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」のアドレスが FC2 の管理画面ログインページではない可能性があります。"),
                                         QStringLiteral("「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」に FC2 の管理画面ログインページのアドレスを入れてください。サービスの画面が変わった可能性もあります。"),
                                         QStringLiteral("詳細: フォーム \"login\"")}))
        << box.text.toStdString();
}

TEST_F(ErrorBoxes, AWordPressFault)
{
    ASSERT_TRUE(japanese.loaded());
    FakeHttpServer blog;
    blog.route("/xmlrpc.php", FakeResponse{200, "text/xml; charset=UTF-8",
                                           FakeXmlRpcServer::faultResponse(403, QStringLiteral("Incorrect username or password.")).toStdString()});
    const SeenBox box = publish(blog.url(QStringLiteral("/xmlrpc.php")), "wordpress");
    EXPECT_EQ(linesOf(box), (QStringList{QStringLiteral("WordPress への投稿に失敗しました。"),
                                         QStringLiteral("手順 1/4 (下書きを作成) で止まりました。"),
                                         QStringLiteral("WordPress がユーザー名またはパスワードを受け付けませんでした。"),
                                         QStringLiteral("「ID」と「PassWord」の内容を確かめてください。"),
                                         QStringLiteral("詳細: metaWeblog.newPost: Incorrect username or password. (fault 403)")}))
        << box.text.toStdString();
}
