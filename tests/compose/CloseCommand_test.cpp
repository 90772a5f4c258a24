#include "compose/CloseCommand.h"
#include "model/EditorFields.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/BrowserLauncher.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

struct RecordingLauncher : BrowserLauncher {
    QStringList events;
    bool fail = false;
    void launchDetached(const QString &address) override
    {
        if (fail)
            throw BrowserError("no browser");
        events << "launch:" + address;
    }
};

TEST(CloseCommand, OpensTheUrlLessItsLastTenCharactersThenUnloads)
{
    struct Case {
        QString url, address;
    };
    const QList<Case> cases{
        {"http://ab.jp/wp/xmlrpc.php", "http://ab.jp/wp/"}, // 26 characters: the first 16
        {"0123456789", ""},
        {"123456789", ""},
        {"", ""},
        {"x0123456789", "x"},
        {QStringLiteral("http://日記.test/xmlrpc.php"), QStringLiteral("http://日記.test/")},
    };
    for (const Case &c : cases) {
        InMemoryEditorFields fields;
        fields.setText(Field::Url, c.url);
        RecordingLauncher launcher;
        RunCloseCommand(fields, launcher, [&] { launcher.events << "unload"; });
        EXPECT_EQ(launcher.events, QStringList({"launch:" + c.address, "unload"})) << c.url.toStdString();
    }
    EXPECT_EQ(cases.first().url.size(), 26);
    EXPECT_EQ(cases.first().address.size(), 16);
}

TEST(CloseCommand, TheEditorStaysWhenNoBrowserStarts)
{
    InMemoryEditorFields fields;
    fields.setText(Field::Url, "http://blog.test/xmlrpc.php");
    RecordingLauncher launcher;
    launcher.fail = true;
    bool unloaded = false;
    EXPECT_THROW(RunCloseCommand(fields, launcher, [&] { unloaded = true; }), BrowserError);
    EXPECT_FALSE(unloaded);
}

} // namespace
