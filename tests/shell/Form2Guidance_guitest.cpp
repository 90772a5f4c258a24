// The editor's guidance: every input box has a tooltip and, while empty, a placeholder
// saying what to type (in the Japanese catalogue, as the program starts), and the
// affiliate labels show their whole caption within their fixed width.
#include "shell/Form2.h"

#include "fakes/JapaneseMessages.h"
#include "shell/ShellTestSupport.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class Form2Guidance : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void TearDown() override
    {
        form.reset();
        deleteAllWindows();
    }
    void open()
    {
        form = std::make_unique<Form2>(probe.options());
        form->load();
    }
    template <typename T = QWidget>
    T *control(const char *name) const
    {
        T *found = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString placeholderOf(const char *name) const
    {
        QWidget *w = control(name);
        if (auto *line = qobject_cast<QLineEdit *>(w))
            return line->placeholderText();
        if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            return text->placeholderText();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->lineEdit()->placeholderText();
        return {};
    }

    WindowProbe probe;
    std::unique_ptr<Form2> form;
};

} // namespace

TEST_F(Form2Guidance, EveryInputBoxSaysWhatGoesInIt)
{
    JapaneseMessages japanese;
    ASSERT_TRUE(japanese.loaded());
    open();
    // What each box's tooltip and placeholder must tell (parts of the Japanese text).
    const struct {
        const char *name;
        const char *placeholder;
        QStringList tooltip;
    } boxes[] = {
        {"id", "ログイン ID", {"WordPress", "Seesaa", "メールアドレス"}},
        {"pass", "パスワード", {"パスワード"}},
        {"url", "https://example.com/xmlrpc.php", {"https://example.com/xmlrpc.php", "JUGEM・FC2・DTIブログ・Seesaa", "管理画面ログインページ"}},
        {"bname", "Seesaa のみ", {"Seesaa だけが使います", "ほかのサービスでは使いません"}},
        {"title", "タイトル", {"タイトル"}},
        {"Combo1", "カテゴリー", {"カテゴリ取得"}},
        {"note", "本文", {"本文"}},
        {"Text8", "検索キーワード", {"ブログ検索", "Amazon", "楽天"}},
        {"Text2", "YouTube", {"YouTube"}},
        {"amazonid", "アソシエイトタグ", {"空のときは設定ファイルのタグを使います"}},
        {"Text9", "件数", {"ブログ検索の結果と楽天の商品", "Amazon のブロックの件数は変わりません"}},
        {"rakutenid", "アフィリエイト ID", {"空のときは設定ファイルの ID を使います"}},
    };
    int inputBoxes = 0;
    for (QWidget *w : form->centralWidget()->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w);
        if (!input || w->objectName().isEmpty() || w->objectName() == QLatin1String("catego"))
            continue;
        ++inputBoxes;
        EXPECT_TRUE(std::any_of(std::begin(boxes), std::end(boxes),
                                [&](const auto &b) { return w->objectName() == QLatin1String(b.name); }))
            << "no guidance is checked for " << w->objectName().toStdString();
    }
    EXPECT_EQ(inputBoxes, int(std::size(boxes))) << "a box of the editor is left without its check";
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(placeholderOf(b.name).contains(QString::fromUtf8(b.placeholder))) << placeholderOf(b.name).toStdString();
        const QString tip = control(b.name)->toolTip();
        for (const QString &part : b.tooltip)
            EXPECT_TRUE(tip.contains(part)) << tip.toStdString() << " lacks " << part.toStdString();
    }
    // A placeholder is not text: the boxes stay empty, as load leaves them.
    EXPECT_TRUE(control<QLineEdit>("url")->text().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>("note")->toPlainText().isEmpty());
}

TEST_F(Form2Guidance, EnglishGuidanceWithTheEnglishLanguage)
{
    installTranslations(QStringLiteral("en"));
    open();
    EXPECT_EQ(control<QLineEdit>("bname")->placeholderText(), QStringLiteral("Seesaa only: the blog's title"));
}

TEST_F(Form2Guidance, TheAffiliateLabelsShowTheirWholeCaptionInTheirWidth)
{
    open();
    for (const char *name : {"Label12", "Label13"}) {
        SCOPED_TRACE(name);
        QLabel *label = control<QLabel>(name);
        // The geometry stays as laid out (1575 x 255 twips); the font makes it fit.
        EXPECT_EQ(label->size(), QSize(105, 17));
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
            << label->font().pointSizeF();
        EXPECT_GE(label->font().pointSizeF(), 6.0);
    }
    // The window's own font would cut off Label12's full-width colon.
    QLabel *label12 = control<QLabel>("Label12");
    EXPECT_GT(QFontMetrics(windowFont()).horizontalAdvance(label12->text()), label12->contentsRect().width());
    EXPECT_TRUE(label12->text().endsWith(QChar(0xFF1A)));
}
