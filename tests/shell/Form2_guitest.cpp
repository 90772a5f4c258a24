// The editor window: what load leaves on screen, where the controls lie, the publish
// run with its guard and messages, and closing.
#include "shell/Form2.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeXmlRpcServer.h"
#include "shell/ProgressWindow.h"
#include "shell/ShellTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <iostream>
#include <memory>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class Form2Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void TearDown() override
    {
        form.reset();
        deleteAllWindows();
        RunControl::clearStop();
    }

    Form2 &open(std::function<ComposerServices(const Environment &, EditorFields &,
                                               std::function<void(const QString &)>)> services = {})
    {
        form = std::make_unique<Form2>(probe.options(std::move(services)));
        form->load();
        return *form;
    }
    // Opens the editor with the boxes a publish needs filled in.
    Form2 &openForPublish(std::function<ComposerServices(const Environment &, EditorFields &,
                                                         std::function<void(const QString &)>)> services)
    {
        open(std::move(services));
        form->fields().setText(Field::Url, QStringLiteral("http://blog.test/xmlrpc.php"));
        form->fields().setText(Field::Id, QStringLiteral("writer"));
        return *form;
    }
    template <typename T = QWidget>
    T *control(const char *name) const
    {
        T *found = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction *action(const char *name) const { return form->findChild<QAction *>(QLatin1String(name)); }
    QWidget *client() const { return form->centralWidget(); }

    // Services whose sources fetch nothing and whose WordPress publisher is given.
    static auto servicesWithPublisher(std::function<void(PostRequest &)> publisher)
    {
        return [publisher](const Environment &, EditorFields &, std::function<void(const QString &)> notify) {
            ComposerServices s;
            s.findYouTubeEmbed = [](const QString &) { return QString(); };
            s.fetchFeedDigest = [](const QString &) { return false; };
            s.searchYahooBlogs = [](const QString &, qint16) { return false; };
            s.fetchRakutenItems = [](const QString &, qint16) { return false; };
            s.fetchAmazonItems = [](const QString &) { return false; };
            s.publishWordPress = publisher;
            s.notify = std::move(notify);
            return s;
        };
    }

    const QStringList commandNames{"Command1", "Command2", "Command3", "Command5", "Command6"};
    QStringList enabledCommands() const
    {
        QStringList enabled;
        for (const QString &name : commandNames)
            if (form->findChild<QPushButton *>(name)->isEnabled())
                enabled << name;
        for (const char *name : {"menuSR", "menuSH"})
            if (action(name)->isEnabled())
                enabled << QLatin1String(name);
        return enabled;
    }

    WindowProbe probe;
    std::unique_ptr<Form2> form;
};

TEST_F(Form2Test, LoadShowsEveryCaption)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VELLUMAR"));
    const struct {
        const char *name;
        QString caption;
    } captions[] = {
        {"Label2", "ID"},
        {"Label3", "PassWord"},
        {"Label4", "タイトル"},
        {"Label5", "カテゴリー"},
        {"Label6", "RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ"},
        {"Label7", "ブログタイトル"},
        {"Label8", "本文"},
        {"Label9", "You Tube動画投稿用キーワード\r\n(オプション)"},
        {"Label10", "投稿用検索キーワード(オプション)"},
        {"Label11", "取込数"},
        {"Label12", "amazonアソシエイト："},
        {"Label13", "楽天アフィリエイト："},
    };
    for (const auto &c : captions)
        EXPECT_EQ(control<QLabel>(c.name)->text(), c.caption) << c.name;

    const struct {
        const char *name;
        QString caption;
    } buttons[] = {
        {"Command1", "ブログへ投稿"}, {"Command3", "設定読込み"}, {"Command2", "設定保存"},
        {"Command6", "閉じる"},       {"Command5", "カテゴリ取得"}, {"Check3", "楽天"},
        {"Check1", "amazon"},
    };
    for (const auto &b : buttons)
        EXPECT_EQ(control<QAbstractButton>(b.name)->text(), b.caption) << b.name;

    // The editor's own file menu, then the tools menu of the preferences window.
    const QList<QAction *> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[1]->menu()->objectName(), QStringLiteral("menutools"));
    EXPECT_EQ(menus[1]->menu()->actions(), (QList<QAction *>{action("menuPreferences")}));
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ファイル（&F）"));
    EXPECT_EQ(action("menuSR")->text(), QStringLiteral("設定読み込み(&O)"));
    EXPECT_EQ(action("menuSH")->text(), QStringLiteral("設定保存(&A)"));
    // The post options and the preview follow the specified two items.
    const QList<QAction *> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.mid(0, 2), (QList<QAction *>{action("menuSR"), action("menuSH")}));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items.mid(3), (QList<QAction *>{action("menuPO"), action("menuPV")}));
    EXPECT_EQ(action("menuPO")->text(), QStringLiteral("投稿オプション..."));
    EXPECT_EQ(action("menuPV")->text(), QStringLiteral("プレビュー"));
}

TEST_F(Form2Test, LoadClearsTheBoxesAtEightPoints)
{
    form = std::make_unique<Form2>(probe.options());
    const char *cleared[] = {"Text8", "Text9", "Text2", "id", "pass", "url", "bname", "title", "catego"};
    for (const char *name : cleared)
        control<QLineEdit>(name)->setText(QStringLiteral("left over"));
    form->load();

    for (const char *name : cleared) {
        EXPECT_TRUE(control<QLineEdit>(name)->text().isEmpty()) << name;
        EXPECT_EQ(control<QLineEdit>(name)->font().pointSize(), 8) << name;
    }
    for (const char *name : {"amazonid", "rakutenid"})
        EXPECT_TRUE(control<QLineEdit>(name)->text().isEmpty()) << name;
    EXPECT_TRUE(control<QPlainTextEdit>("note")->toPlainText().isEmpty());
    EXPECT_TRUE(control<QComboBox>("Combo1")->currentText().isEmpty());
    EXPECT_EQ(control<QComboBox>("Combo1")->count(), 0);
    EXPECT_TRUE(control<QComboBox>("Combo1")->isEditable());
    EXPECT_FALSE(control<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("Check3")->isChecked());
    EXPECT_FALSE(control<QLineEdit>("catego")->isVisible());
    EXPECT_EQ(control<QLineEdit>("pass")->echoMode(), QLineEdit::Password);
}

TEST_F(Form2Test, LoadGivesTheLabelsGothicAtEightPoints)
{
    open();
    for (const char *name : {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10"}) {
        const QFont font = control<QLabel>(name)->font();
        EXPECT_EQ(font.family(), QStringLiteral("ＭＳゴシック")) << name;
        EXPECT_EQ(font.pointSize(), 8) << name;
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAGothic")) << name;
    }
    // The rest of the window is in the Japanese UI font, proportional gothic.
    for (const char *name : {"Label11", "Label12", "Label13", "Command1", "note"})
        EXPECT_EQ(QFontInfo(control(name)->font()).family(), QStringLiteral("IPAPGothic")) << name;
    EXPECT_EQ(QFontInfo(control("title")->font()).family(), QStringLiteral("IPAPGothic"));
}

TEST_F(Form2Test, BottomRowReadsLeftToRight)
{
    open();
    QList<QPushButton *> row;
    for (const char *name : {"Command1", "Command2", "Command3", "Command6"})
        row << control<QPushButton>(name);
    std::sort(row.begin(), row.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList captions;
    for (QPushButton *b : row) {
        captions << b->text();
        EXPECT_EQ(b->geometry().top(), 488);
        EXPECT_EQ(b->size(), QSize(137, 49));
    }
    EXPECT_EQ(captions, (QStringList{"ブログへ投稿", "設定読込み", "設定保存", "閉じる"}));
}

TEST_F(Form2Test, OpensAtItsPositionWithItsOuterSizeAndStaysThere)
{
    open();
    // The offscreen platform gives windows a frame, so the outer rectangle is the frame.
    EXPECT_EQ(form->frameGeometry(), QRect(40, 13, 600, 607));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Controls lie in the client area below the menu bar, in twips / 15.
    EXPECT_GE(client()->geometry().top(), form->menuBar()->geometry().bottom());
    EXPECT_EQ(control("note")->geometry(), QRect(24, 144, 497, 217));
    EXPECT_EQ(control("Combo1")->geometry(), QRect(368, 104, 153, 20));
}

TEST_F(Form2Test, BoxesLieAboveTheLabelsThatOverlapThem)
{
    open();
    const std::pair<const char *, const char *> overlaps[] = {
        {"Label3", "pass"},   {"Label11", "Text9"}, {"Label6", "url"},
        {"Label7", "bname"},  {"Label9", "Text2"},  {"Label13", "rakutenid"},
    };
    for (const auto &[labelName, boxName] : overlaps) {
        QWidget *box = control(boxName);
        const QRect shared = control(labelName)->geometry() & box->geometry();
        ASSERT_FALSE(shared.isEmpty()) << labelName << " " << boxName;
        EXPECT_EQ(client()->childAt(shared.center()), box) << labelName << " " << boxName;
    }
}

TEST_F(Form2Test, MenuSHChangesNothing)
{
    open();
    form->fields().setText(Field::Title, QStringLiteral("題"));
    form->fields().setText(Field::Note, QStringLiteral("a\r\nb"));
    const QList<QWidget *> windowsBefore = visibleTopLevels();

    action("menuSH")->trigger();

    EXPECT_EQ(form->fields().text(Field::Title), QStringLiteral("題"));
    EXPECT_EQ(form->fields().text(Field::Note), QStringLiteral("a\r\nb"));
    EXPECT_EQ(visibleTopLevels(), windowsBefore);
    EXPECT_TRUE(probe.messages.isEmpty());
    EXPECT_EQ(probe.programEnded, 0);
}

TEST_F(Form2Test, SavedFieldSetsRoundTripThroughTheCommands)
{
    open();
    EditorFields &f = form->fields();
    const auto fill = [&](const QString &suffix) {
        f.setText(Field::Id, "user" + suffix);
        f.setText(Field::Pass, "secret" + suffix);
        f.setText(Field::Url, "http://blog.test/xmlrpc.php" + suffix);
        f.setText(Field::Title, "title" + suffix);
        f.setText(Field::Note, "line1\r\nline2" + suffix);
        f.setText(Field::Text9, "12");
    };
    fill("A");
    control<QPushButton>("Command2")->click();
    fill("B");
    control<QPushButton>("Command2")->click();
    EXPECT_FALSE(probe.folder.read("wp.CSV").contains("secretB")); // never in the clear
    fill("C");
    f.setText(Field::Combo1, "kept");
    control<QPushButton>("Command3")->click();
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
    EXPECT_EQ(f.text(Field::Id), "userB");
    EXPECT_EQ(f.text(Field::Pass), "secretB");
    EXPECT_EQ(f.text(Field::Note), "line1\r\nline2B");
    EXPECT_EQ(f.text(Field::Text9), "12");
    EXPECT_EQ(f.text(Field::Combo1), "kept");
}

// "設定保存" confirms in the status bar, with how many rows the file holds now, and shows no
// box; the status bar lies below the buttons.
TEST_F(Form2Test, SaveConfirmsInTheStatusBarWithTheRowCount)
{
    open();
    form->fields().setText(Field::Id, QStringLiteral("writer"));
    control<QPushButton>("Command2")->click();
    control<QPushButton>("Command2")->click();
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Saved to \"wp.CSV\", which now holds 2 row(s)."));
    const QRect buttons = control<QPushButton>("Command1")->geometry();
    EXPECT_LE(client()->mapTo(form.get(), buttons.bottomLeft()).y(), form->statusBar()->geometry().top());

    // The next command's outcome replaces it.
    control<QPushButton>("Command3")->click();
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Loaded \"wp.CSV\"."));
}

// With both wp.csv and wp.CSV in the working folder, saving and loading use one of them,
// wp.csv, and say so; saving once went to wp.CSV and loading read wp.csv.
TEST_F(Form2Test, WithWpCsvInTwoSpellingsSaveAndLoadUseOneAndSayWhich)
{
    probe.folder.write("wp.csv", "lower,pw,http://x.test/,blog,t,cat,body,kw,3\r\n");
    probe.folder.write("wp.CSV", "upper,pw,http://x.test/,blog,t,cat,body,kw,3\r\n");
    open();
    form->fields().setText(Field::Id, QStringLiteral("saved"));
    control<QPushButton>("Command2")->click();
    EXPECT_TRUE(probe.folder.read("wp.csv").contains("saved"));
    EXPECT_FALSE(probe.folder.read("wp.CSV").contains("saved"));
    const QString status = form->statusBar()->currentMessage();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Saved to \"wp.csv\", which now holds 2 row(s)."))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("\"wp.CSV\", \"wp.csv\"; \"wp.csv\" is the one used"))) << status.toStdString();

    control<QPushButton>("Command3")->click();
    EXPECT_EQ(form->fields().text(Field::Id), QStringLiteral("saved"));
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("is the one used")));
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
}

// While the settings-file command waits on its open-file dialog, no progress window stands
// over the dialog (it once came up after half a second); the command's commands stay held.
TEST_F(Form2Test, NoProgressWindowOverTheOpenFileDialog)
{
    probe.folder.write("chosen.txt", "u1,pw,http://x.test/,blog,t,cat,body,kw,3\r\n");
    bool progressSeen = false;
    bool commandsHeld = false;
    form = std::make_unique<Form2>([&] {
        Form2Options o = probe.options();
        o.chooseSettingsFile = [&](QWidget *) -> std::optional<QString> {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 3 * CommandGuard::kProgressDelayMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                ProgressWindow *progress = form->progressWindow();
                progressSeen = progressSeen || (progress && progress->isVisible());
            }
            commandsHeld = !control<QPushButton>("Command2")->isEnabled();
            return probe.folder.file("chosen.txt");
        };
        return o;
    }());
    form->load();
    action("menuSR")->trigger();
    EXPECT_FALSE(progressSeen);
    EXPECT_TRUE(commandsHeld);
    EXPECT_EQ(form->fields().text(Field::Id), QStringLiteral("u1"));
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
}

// The settings are read once and handed down; the preferences window's reload is what
// the next command runs with, and a reload that fails leaves the held ones.
TEST_F(Form2Test, CommandsRunWithTheHeldSettingsUntilTheyAreReloaded)
{
    const TempFolder second;
    bool secondReadable = true;
    int reads = 0;
    Form2Options options = probe.options();
    const auto shared = std::make_shared<SharedSettings>(testSettings(probe.folder.path()), [&] {
        ++reads;
        if (!secondReadable)
            throw FileError(QStringLiteral("The settings file cannot be read."));
        return testSettings(second.path());
    });
    options.settings = shared;
    int changes = 0;
    QObject::connect(shared.get(), &SharedSettings::settingsChanged, [&changes] { ++changes; });
    form = std::make_unique<Form2>(options);
    form->load();
    const auto save = [this](const QString &id) {
        form->fields().setText(Field::Id, id);
        form->fields().setText(Field::Url, QStringLiteral("http://blog.test/xmlrpc.php"));
        control<QPushButton>("Command2")->click();
    };

    save(QStringLiteral("first"));
    save(QStringLiteral("again"));
    EXPECT_EQ(reads, 0); // no command reads the settings itself
    EXPECT_TRUE(probe.folder.read("wp.CSV").contains("again"));
    EXPECT_FALSE(second.exists(QStringLiteral("wp.CSV")));

    shared->reload();
    EXPECT_EQ(changes, 1);
    save(QStringLiteral("moved"));
    EXPECT_TRUE(second.read("wp.CSV").contains("moved"));
    EXPECT_FALSE(probe.folder.read("wp.CSV").contains("moved"));

    secondReadable = false;
    shared->replace(testSettings(probe.folder.path()));
    EXPECT_THROW(shared->reload(), FileError);
    EXPECT_EQ(changes, 2); // the replace only
    save(QStringLiteral("back"));
    EXPECT_TRUE(probe.folder.read("wp.CSV").contains("back"));
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
}

TEST_F(Form2Test, LoadWithoutSavedFieldSetSaysSo)
{
    open();
    form->fields().setText(Field::Id, "typed");
    control<QPushButton>("Command3")->click();
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_TRUE(probe.messages[0].text.startsWith("Loading the field sets failed.")) << probe.messages[0].text.toStdString();
    EXPECT_TRUE(probe.messages[0].text.contains("wp.csv"));
    EXPECT_EQ(form->fields().text(Field::Id), "typed");
}

TEST_F(Form2Test, SettingsFileCommandLoadsTheChosenFileAndCancelChangesNothing)
{
    open();
    form->fields().setText(Field::Id, "typed");
    action("menuSR")->trigger(); // cancelled
    EXPECT_EQ(probe.dialogShown, 1);
    EXPECT_EQ(form->fields().text(Field::Id), "typed");
    EXPECT_TRUE(probe.messages.isEmpty());

    probe.folder.write("chosen.txt", "u1,pw,http://x.test/,blog,t,cat,a&vbcrlf&b,kw,3\r\n");
    probe.chosenFile = probe.folder.file("chosen.txt");
    action("menuSR")->trigger();
    EXPECT_EQ(form->fields().text(Field::Id), "u1");
    EXPECT_EQ(form->fields().text(Field::Pass), "pw"); // a plain password field is the password
    EXPECT_EQ(form->fields().text(Field::Catego), "cat");
    EXPECT_EQ(form->fields().text(Field::Note), "a\r\nb");
}

TEST_F(Form2Test, CloseCommandOpensTheShortenedAddressThenEnds)
{
    const struct {
        const char *url;
        const char *address;
    } cases[] = {
        {"http://blog.test/xmlrpc.php", "http://blog.test/"}, // 27 characters give the first 17
        {"http://a.b/0123456789", "http://a.b/"},
        {"0123456789", ""},
    };
    for (const auto &c : cases) {
        probe.launched.clear();
        probe.programEnded = 0;
        open();
        form->fields().setText(Field::Url, QString::fromLatin1(c.url));
        control<QPushButton>("Command6")->click();
        EXPECT_EQ(probe.launched, QStringList{QString::fromLatin1(c.address)}) << c.url;
        EXPECT_EQ(probe.programEnded, 1) << c.url;
        EXPECT_FALSE(form->isVisible());
        form.reset();
    }
}

TEST_F(Form2Test, CategoryCommandFillsTheCategoryBox)
{
    FakeXmlRpcServer blog(QStringLiteral("writer"), QStringLiteral("pw-secret"));
    blog.setReply("mt.getCategoryList",
                  {200, FakeXmlRpcServer::categoryList({{"1", "Uncategorized"}, {"3", "A&amp;amp;B"}, {"2", "News"}})});
    open();
    form->fields().setText(Field::Url, blog.url());
    form->fields().setText(Field::Id, "writer");
    form->fields().setText(Field::Pass, "pw-secret");
    form->fields().setCategoryItems({"old"});
    control<QPushButton>("Command5")->click();
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
    EXPECT_EQ(control<QComboBox>("Combo1")->count(), 3);
    EXPECT_EQ(form->fields().categoryItems(), (QStringList{"Uncategorized", "A&B", "News"}));

    blog.setReply("mt.getCategoryList", {200, FakeXmlRpcServer::faultResponse(403, "Incorrect username or password.")});
    control<QPushButton>("Command5")->click();
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_TRUE(probe.messages[0].text.contains("Incorrect username or password.")) << probe.messages[0].text.toStdString();
}

TEST_F(Form2Test, CloseBoxStartsNoBrowser)
{
    open();
    form->fields().setText(Field::Url, "http://blog.test/xmlrpc.php");
    form->close();
    EXPECT_TRUE(probe.launched.isEmpty());
    EXPECT_EQ(probe.programEnded, 1);
}

TEST_F(Form2Test, PublishRunsWithTheCommandsHeldOff)
{
    QStringList enabledDuringRun{"not called"};
    PostRequest received;
    openForPublish(servicesWithPublisher([&](PostRequest &request) {
        enabledDuringRun = enabledCommands();
        received = request;
        // A second press while the run is in progress starts nothing.
        control<QPushButton>("Command1")->click();
    }));
    form->fields().setText(Field::Title, QStringLiteral("今日の記事"));
    form->fields().setText(Field::Note, QStringLiteral("a\r\nb"));

    control<QPushButton>("Command1")->click();

    EXPECT_TRUE(enabledDuringRun.isEmpty()) << enabledDuringRun.join(' ').toStdString();
    EXPECT_EQ(received.title, QStringLiteral("今日の記事"));
    EXPECT_EQ(received.body, QStringLiteral("<![CDATA[a<br>b]]>"));
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_EQ(probe.messages[0].text, QStringLiteral("投稿が完了しました！"));
    EXPECT_EQ(probe.messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(enabledCommands().size(), 7);
}

TEST_F(Form2Test, PublisherErrorIsShownAndTheCompletionMessageIsNot)
{
    int published = 0;
    openForPublish(servicesWithPublisher([&](PostRequest &) {
        ++published;
        throw PublishError(QStringLiteral("The blog refused the post: invalid login."));
    }));

    control<QPushButton>("Command1")->click();

    EXPECT_EQ(published, 1);
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_EQ(probe.messages[0].text,
              QStringLiteral("Publishing the article failed.\n\nThe blog refused the post: invalid login."));
    EXPECT_EQ(probe.messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(enabledCommands().size(), 7);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(probe.programEnded, 0);
}

TEST_F(Form2Test, ClosingDuringARunStopsItQuietlyAndThenEndsTheProgram)
{
    int endedDuringRun = -1;
    bool visibleAfterClose = true;
    openForPublish(servicesWithPublisher([&](PostRequest &) {
        form->close(); // the close box, pressed while the publisher waits for a page
        visibleAfterClose = form->isVisible();
        endedDuringRun = probe.programEnded;
        sleepInEventLoop(5000); // the next wait ends the run
        ADD_FAILURE() << "the wait went on after the stop request";
    }));

    control<QPushButton>("Command1")->click();

    EXPECT_FALSE(visibleAfterClose);
    EXPECT_EQ(endedDuringRun, 0);
    EXPECT_EQ(probe.programEnded, 1);
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Form2Test, ClosingDuringARunThatThenCompletesShowsNothingAndEndsTheProgram)
{
    int published = 0;
    openForPublish(servicesWithPublisher([&](PostRequest &) {
        form->close(); // the blog's answer is still on its way; the post still goes through
        ++published;
    }));

    control<QPushButton>("Command1")->click();

    EXPECT_EQ(published, 1);
    EXPECT_EQ(probe.programEnded, 1);
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
}

// A WordPress that makes the draft at once and then holds every other call (up to 20 s).
class StalledWordPress {
public:
    StalledWordPress()
    {
        m_server.route("/xmlrpc.php", [](const vellumar::test::RecordedRequest &r) {
            if (r.body.find("metaWeblog.newPost") != std::string::npos)
                return FakeResponse{200, "text/xml",
                                    FakeXmlRpcServer::valueResponse(QStringLiteral("<string>101</string>")).toStdString()};
            return FakeResponse{500, "text/plain", "late", 20000};
        });
    }
    QString url() const { return m_server.url("/xmlrpc.php"); }

private:
    FakeHttpServer m_server;
};

TEST_F(Form2Test, CloseBoxDuringASlowPublishEndsTheProgramAndSaysADraftWasLeft)
{
    StalledWordPress blog;
    openForPublish({}); // the program's own sources and publishers
    form->fields().setText(Field::Url, blog.url());
    QElapsedTimer clock;
    qint64 closedAt = -1;
    bool progressShown = false;
    QTimer::singleShot(1200, [&] {
        progressShown = form->progressWindow() && form->progressWindow()->isVisible();
        closedAt = clock.elapsed();
        form->windowHandle()->close(); // as the window system delivers the close box
    });
    clock.start();
    control<QPushButton>("Command1")->click();
    const qint64 latency = clock.elapsed() - closedAt;

    EXPECT_TRUE(progressShown);
    EXPECT_GE(closedAt, 0);
    EXPECT_LT(latency, 2000);
    std::cout << "stop latency, close box during a WordPress publish: " << latency << " ms" << std::endl;
    EXPECT_EQ(probe.programEnded, 1);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_EQ(probe.messages[0].text,
              QStringLiteral("The run was stopped.\nA draft (post id 101) was left on WordPress."));
}

TEST_F(Form2Test, StopDuringASlowPublishLeavesTheEditorIdle)
{
    StalledWordPress blog;
    openForPublish({});
    form->fields().setText(Field::Url, blog.url());
    QString stepShown;
    QTimer::singleShot(1200, [&] {
        ProgressWindow *w = form->progressWindow();
        ASSERT_NE(w, nullptr);
        stepShown = w->findChild<QLabel *>(QStringLiteral("step"))->text();
        w->findChild<QPushButton *>(QStringLiteral("stop"))->click();
    });
    control<QPushButton>("Command1")->click();

    EXPECT_EQ(stepShown, QStringLiteral("WordPress: reading the category list (2/4)"));
    EXPECT_EQ(probe.programEnded, 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isRunning());
    EXPECT_EQ(enabledCommands().size(), 7);
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_EQ(probe.messages[0].text,
              QStringLiteral("The run was stopped.\nA draft (post id 101) was left on WordPress."));
}

TEST_F(Form2Test, EmptyUrlBoxStopsThePublishBeforeAnyFetch)
{
    int published = 0;
    openForPublish(servicesWithPublisher([&](PostRequest &) { ++published; }));
    form->fields().setText(Field::Url, QStringLiteral("   "));
    control<QPushButton>("Command1")->click();
    EXPECT_EQ(published, 0);
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_TRUE(probe.messages[0].text.contains(QStringLiteral("\"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\"")))
        << probe.messages[0].text.toStdString();
}

TEST_F(Form2Test, CloseBoxWhenIdleEndsTheProgram)
{
    open();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(probe.programEnded, 1);
    EXPECT_TRUE(probe.messages.isEmpty());
}

} // namespace
