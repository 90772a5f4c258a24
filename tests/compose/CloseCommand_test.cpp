#include "compose/CloseCommand.h"
#include "model/EditorFields.h"
#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/BrowserLauncher.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::errorOf;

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
        {"HTTPS://ab.jp/0123456789", "HTTPS://ab.jp/"},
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

// The browser opens only web addresses: no file (a bare name is one to Chromium), no
// script, no page of its own.
TEST(CloseCommand, OnlyAnHttpOrHttpsAddressIsOpened)
{
    const QStringList refused{
        "javascript:alert(document.cookie)//0123456789",
        "file:///home/user/.config/vellumar/password.key0123456789",
        "data:text/html,<script>alert(1)</script>0123456789",
        "chrome://settings/passwords0123456789",
        "x0123456789",
        "ftp://ab.jp/blog/0123456789",
        "http:///no-host0123456789",
    };
    for (const QString &url : refused) {
        InMemoryEditorFields fields;
        fields.setText(Field::Url, url);
        RecordingLauncher launcher;
        bool unloaded = false;
        const InputError e = errorOf<InputError>([&] { RunCloseCommand(fields, launcher, [&] { unloaded = true; }); });
        EXPECT_TRUE(e.message().contains(QStringLiteral("RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ"))) << e.message().toStdString();
        EXPECT_TRUE(launcher.events.isEmpty()) << url.toStdString();
        EXPECT_FALSE(unloaded) << url.toStdString();
    }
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
