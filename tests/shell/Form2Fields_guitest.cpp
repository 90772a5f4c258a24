// The editor's field access reads and writes the controls themselves, with the body's
// line breaks as CR LF.
#include "shell/Form2Fields.h"

#include "shell/ShellTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class Form2FieldsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareGuiTests(); }
    void SetUp() override
    {
        form = std::make_unique<Form2>(probe.options());
        form->load();
    }
    void TearDown() override
    {
        form.reset();
        deleteAllWindows();
    }
    template <typename T>
    T *control(const char *name) const
    {
        return form->findChild<T *>(QLatin1String(name));
    }
    EditorFields &fields() { return form->fields(); }
    QPlainTextEdit *note() const { return control<QPlainTextEdit>("note"); }

    WindowProbe probe;
    std::unique_ptr<Form2> form;
};

TEST_F(Form2FieldsTest, EachTextFieldIsItsControl)
{
    const std::pair<Field, const char *> boxes[] = {
        {Field::Id, "id"},         {Field::Pass, "pass"},           {Field::Url, "url"},
        {Field::Bname, "bname"},   {Field::Title, "title"},         {Field::Text8, "Text8"},
        {Field::Text2, "Text2"},   {Field::Text9, "Text9"},         {Field::Amazonid, "amazonid"},
        {Field::Rakutenid, "rakutenid"}, {Field::Catego, "catego"},
    };
    for (const auto &[field, name] : boxes) {
        QLineEdit *box = control<QLineEdit>(name);
        ASSERT_NE(box, nullptr) << name;
        const QString written = QStringLiteral("寄稿 %1").arg(QLatin1String(name));
        fields().setText(field, written);
        EXPECT_EQ(box->text(), written) << name;
        box->setText(QStringLiteral("typed into %1").arg(QLatin1String(name)));
        EXPECT_EQ(fields().text(field), box->text()) << name;
    }

    QComboBox *combo = control<QComboBox>("Combo1");
    fields().setText(Field::Combo1, QStringLiteral("日記"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("日記"));
    combo->setEditText(QStringLiteral("News"));
    EXPECT_EQ(fields().text(Field::Combo1), QStringLiteral("News"));
}

TEST_F(Form2FieldsTest, TheBodyReadsAndWritesWithCrLf)
{
    const struct {
        QString inBox;
        QString throughFields;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"one\n\nthree\n", "one\r\n\r\nthree\r\n"},
        {"single", "single"},
    };
    for (const auto &c : cases) {
        fields().setText(Field::Note, c.throughFields);
        EXPECT_EQ(note()->toPlainText(), c.inBox);
        note()->setPlainText(c.inBox);
        EXPECT_EQ(fields().text(Field::Note), c.throughFields);
    }
}

TEST_F(Form2FieldsTest, TheBodyKeepsNoBreakSpaces)
{
    const QString body = QStringLiteral("no\u00a0break\r\nhere");
    fields().setText(Field::Note, body);
    EXPECT_EQ(fields().text(Field::Note), body);
}

TEST_F(Form2FieldsTest, ABodyTypedOnTwoLinesReadsWithCrLf)
{
    note()->setFocus();
    QTest::keyClicks(note(), QStringLiteral("first"));
    QTest::keyClick(note(), Qt::Key_Return);
    QTest::keyClicks(note(), QStringLiteral("second"));
    QTest::keyClick(note(), Qt::Key_Return, Qt::ShiftModifier); // a line break within the paragraph
    QTest::keyClicks(note(), QStringLiteral("third"));
    EXPECT_EQ(fields().text(Field::Note), QStringLiteral("first\r\nsecond\r\nthird"));
}

TEST_F(Form2FieldsTest, CheckBoxesReadAsTicked)
{
    const std::pair<CheckBox, const char *> boxes[] = {{CheckBox::Check1, "Check1"}, {CheckBox::Check3, "Check3"}};
    for (const auto &[box, name] : boxes) {
        QCheckBox *check = control<QCheckBox>(name);
        EXPECT_FALSE(fields().isTicked(box)) << name;
        check->click();
        EXPECT_TRUE(fields().isTicked(box)) << name;
        check->click();
        EXPECT_FALSE(fields().isTicked(box)) << name;
    }
}

TEST_F(Form2FieldsTest, CategoryItemsReplaceTheListAndKeepTheText)
{
    QComboBox *combo = control<QComboBox>("Combo1");
    fields().setCategoryItems({"Old", "Older"});
    combo->setEditText(QStringLiteral("typed"));

    fields().setCategoryItems({"Uncategorized", "News"});
    EXPECT_EQ(fields().categoryItems(), (QStringList{"Uncategorized", "News"}));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("typed"));

    fields().setCategoryItems({});
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(fields().text(Field::Combo1), QStringLiteral("typed"));
}

} // namespace
