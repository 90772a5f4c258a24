// The editor's 「投稿オプション」 dialog and 「プレビュー」: the dialog's boxes and checks,
// the summary under the menu bar, the options going with the next publish only, and the
// preview page, whose article is the body the publish sends.
#include "shell/Form2.h"
#include "shell/PostOptionsDialog.h"

#include "fakes/FakeXmlRpcServer.h"
#include "shell/ShellTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray("picture");

class PostOptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void TearDown() override
    {
        form.reset();
        deleteAllWindows();
    }

    // The editor with a publish's boxes filled in, publishing to blog, its sources fetching
    // nothing but a fixed YouTube block.
    Form2 &open()
    {
        Form2Options o = probe.options([](const Environment &env, EditorFields &fields, std::function<void(const QString &)> notify) {
            ComposerServices s = makeComposerServices(env, fields, std::move(notify));
            s.findYouTubeEmbed = [](const QString &) { return QStringLiteral("<iframe src=\"https://video.test/1\"></iframe>"); };
            s.searchYahooBlogs = [](const QString &, qint16) { return false; };
            s.fetchRakutenItems = [](const QString &, qint16) { return false; };
            s.fetchAmazonItems = [](const QString &) { return false; };
            return s;
        });
        o.editPostOptions = [this](QWidget *, const PostOptions &current) {
            shownOptions = current;
            return chosen;
        };
        form = std::make_unique<Form2>(o);
        form->load();
        EditorFields &f = form->fields();
        f.setText(Field::Url, blog.url());
        f.setText(Field::Id, QStringLiteral("writer"));
        f.setText(Field::Pass, QStringLiteral("secret"));
        f.setText(Field::Title, QStringLiteral("Fish & chips"));
        f.setText(Field::Combo1, QStringLiteral("News"));
        f.setText(Field::Note, QStringLiteral("first line\r\nsecond <b>line</b>"));
        f.setText(Field::Text2, QStringLiteral("video"));
        return *form;
    }
    QAction *action(const char *name) const { return form->findChild<QAction *>(QLatin1String(name)); }
    QLabel *summary() const { return form->findChild<QLabel *>(QStringLiteral("optionsSummary")); }

    WindowProbe probe;
    FakeXmlRpcServer blog{QStringLiteral("writer"), QStringLiteral("secret")};
    std::unique_ptr<Form2> form;
    std::optional<PostOptions> chosen; // what the dialog answers
    PostOptions shownOptions;          // what it was opened with
};

} // namespace

TEST_F(PostOptionsTest, TheDialogReadsItsBoxesAndEnablesTheDateForScheduledPostsOnly)
{
    PostOptions current;
    current.tags = {QStringLiteral("猫"), QStringLiteral("犬")};
    int chooserShown = 0;
    PostOptionsDialog dialog(current, probe.options().showMessage, [&](QWidget *) {
        ++chooserShown;
        return std::optional<QString>(QStringLiteral("/tmp/cat.png"));
    });
    auto *tags = dialog.findChild<QLineEdit *>(QStringLiteral("tags"));
    auto *status = dialog.findChild<QComboBox *>(QStringLiteral("status"));
    auto *when = dialog.findChild<QDateTimeEdit *>(QStringLiteral("when"));
    ASSERT_TRUE(tags && status && when);
    EXPECT_EQ(tags->text(), QStringLiteral("猫, 犬"));
    EXPECT_EQ(status->currentText(), QStringLiteral("公開"));
    EXPECT_FALSE(when->isEnabled());
    const struct {
        QString caption;
        PostStatus status;
        bool dateEnabled;
    } states[] = {{"下書き", PostStatus::Draft, false}, {"予約投稿", PostStatus::Scheduled, true}, {"公開", PostStatus::Publish, false}};
    for (const auto &s : states) {
        status->setCurrentIndex(status->findText(s.caption));
        EXPECT_EQ(when->isEnabled(), s.dateEnabled) << s.caption.toStdString();
        EXPECT_EQ(dialog.options().status, s.status);
    }
    tags->setText(QStringLiteral("a, b、c,,"));
    dialog.findChild<QPushButton *>(QStringLiteral("browse"))->click();
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(dialog.options().tags, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(dialog.options().featuredImage, QStringLiteral("/tmp/cat.png"));
    dialog.findChild<QPushButton *>(QStringLiteral("noImage"))->click();
    EXPECT_EQ(dialog.options().featuredImage, QString());
}

TEST_F(PostOptionsTest, OkRefusesATimeInThePastOrABadImageNamingTheBox)
{
    probe.folder.write(QStringLiteral("notes.png"), "not a picture");
    probe.folder.write(QStringLiteral("cat.png"), kPng);
    const struct {
        const char *what;
        QString status;
        QDateTime when;
        QString image;
        QString box; // empty: accepted
    } cases[] = {
        {"past", "予約投稿", QDateTime::currentDateTime().addSecs(-120), QString(), "「予約日時」"},
        {"bad image", "公開", QDateTime(), probe.folder.file("notes.png"), "「アイキャッチ画像」"},
        {"good", "予約投稿", QDateTime::currentDateTime().addDays(2), probe.folder.file("cat.png"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        probe.messages.clear();
        PostOptionsDialog dialog(PostOptions(), probe.options().showMessage, [](QWidget *) { return std::optional<QString>(); });
        auto *status = dialog.findChild<QComboBox *>(QStringLiteral("status"));
        status->setCurrentIndex(status->findText(c.status));
        if (c.when.isValid())
            dialog.findChild<QDateTimeEdit *>(QStringLiteral("when"))->setDateTime(c.when);
        dialog.findChild<QLineEdit *>(QStringLiteral("image"))->setText(c.image);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.box.isEmpty());
        if (c.box.isEmpty()) {
            EXPECT_TRUE(probe.messages.isEmpty());
        } else {
            ASSERT_EQ(probe.messages.size(), 1);
            EXPECT_TRUE(probe.messages[0].text.contains(c.box)) << probe.messages[0].text.toStdString();
        }
    }
}

TEST_F(PostOptionsTest, TheOptionsGoWithTheNextPublishOnlyAndShowUnderTheMenuBar)
{
    open();
    blog.answerAsWordPress(31);
    EXPECT_FALSE(summary()->isVisible());
    PostOptions options;
    options.tags = {QStringLiteral("猫")};
    options.status = PostStatus::Draft;
    chosen = options;
    action("menuPO")->trigger();
    EXPECT_EQ(form->postOptions().tags, options.tags);
    EXPECT_TRUE(summary()->isVisible());
    EXPECT_EQ(summary()->toolTip(), QStringLiteral("Tags: 猫 / Draft"));

    form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(probe.messages.size(), 1);
    EXPECT_EQ(probe.messages[0].text, QStringLiteral("The post was saved as a draft.\nPost id 31; it is not published."));
    ASSERT_FALSE(blog.calls().isEmpty());
    EXPECT_TRUE(blog.calls().first().body.contains("<name>mt_keywords</name><value><string>猫</string>"));
    EXPECT_TRUE(blog.calls(QStringLiteral("mt.publishPost")).isEmpty());
    // Spent: the next publish is a plain one, and the dialog opens empty.
    EXPECT_FALSE(summary()->isVisible());
    form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(blog.calls(QStringLiteral("mt.publishPost")).size(), 1);
    EXPECT_FALSE(blog.calls().last().body.contains("mt_keywords"));
    chosen.reset();
    action("menuPO")->trigger();
    EXPECT_TRUE(shownOptions.isEmpty());
}

TEST_F(PostOptionsTest, ThePreviewShowsTheBodyThePublishSends)
{
    open();
    blog.answerAsWordPress();
    PostOptions options;
    options.tags = {QStringLiteral("猫"), QStringLiteral("A&B")};
    chosen = options;
    action("menuPO")->trigger();

    action("menuPV")->trigger();
    EXPECT_TRUE(probe.messages.isEmpty()) << probe.messages.value(0).text.toStdString();
    EXPECT_TRUE(blog.calls().isEmpty()); // nothing posted
    ASSERT_EQ(probe.launched.size(), 1);
    const QString path = QUrl(probe.launched[0]).toLocalFile();
    EXPECT_EQ(path, probe.folder.file(QStringLiteral("preview.html")));
    EXPECT_EQ(fileMode(path), mode_t(0600));
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QString open = QStringLiteral("<!--vellumar-body-->");
    const qsizetype from = html.indexOf(open) + open.size();
    const QString shownBody = html.mid(from, html.indexOf(QStringLiteral("<!--/vellumar-body-->")) - from);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Fish &amp; chips</title>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("猫, A&amp;B")));
    EXPECT_TRUE(html.contains(QStringLiteral("News")));

    // The publish sends that body, in the composer's CDATA section.
    form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    ASSERT_FALSE(blog.calls().isEmpty());
    const QString sent = QString::fromUtf8(blog.calls().first().body);
    EXPECT_EQ(shownBody, QStringLiteral("first line<br>second <b>line</b><iframe src=\"https://video.test/1\"></iframe>"));
    EXPECT_TRUE(sent.contains(QStringLiteral("<![CDATA[") + shownBody + QStringLiteral("]]>"))) << sent.toStdString();

    // A second preview replaces the page.
    form->fields().setText(Field::Note, QStringLiteral("changed"));
    action("menuPV")->trigger();
    ASSERT_EQ(probe.launched.size(), 2);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("<!--vellumar-body-->changed<iframe"));
}
