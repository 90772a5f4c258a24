#include "model/EditorFields.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "shell/SettingsFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(SettingsFileDialog, IsTheOpenFileDialogOfTheSettingsCommand)
{
    const std::unique_ptr<QFileDialog> dialog = MakeSettingsFileDialog(nullptr);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイルを開く"));
    EXPECT_EQ(dialog->nameFilters(), QStringList({"テキストファイル(*.txt)", "すべてのファイル(*.*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("テキストファイル(*.txt)"));
    EXPECT_EQ(dialog->directory().absolutePath(), QStringLiteral("/"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST(SettingsFileDialog, CancellingReturnsNothing)
{
    bool rejected = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            rejected = true;
            shown->reject();
        }
    });
    poll.start(20);
    EXPECT_EQ(ChooseSettingsFile(nullptr), std::nullopt);
    EXPECT_TRUE(rejected);
}

TEST(SettingsFileDialog, ACancelledChoiceChangesNothingAndAChosenFileLoads)
{
    test::TempFolder folder;
    const Environment env(test::testSettings(folder.path()));
    InMemoryEditorFields fields;
    fields.setText(Field::Id, "typed");
    fields.setText(Field::Note, "typed body");
    LoadChosenSettingsFile(nullptr, fields, env, [](QWidget *) { return std::nullopt; });
    EXPECT_EQ(fields.text(Field::Id), "typed");
    EXPECT_EQ(fields.text(Field::Note), "typed body");

    folder.write("blog.txt", "me,,u,b,t,c,chosen body,k,1\r\n");
    LoadChosenSettingsFile(nullptr, fields, env, [&](QWidget *) { return std::optional(folder.file("blog.txt")); });
    EXPECT_EQ(fields.text(Field::Id), "me");
    EXPECT_EQ(fields.text(Field::Note), "chosen body");
}

} // namespace
