#include "platform/browser/BrowserLauncher.h"

#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Errors.h"
#include "platform/ProcessTable.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

using namespace vellumar;

namespace {

TEST(ChromiumLauncher, PassesTheAddressAsOneArgumentNeverAsASwitch)
{
    const QStringList root = ::geteuid() == 0 ? QStringList{"--no-sandbox"} : QStringList{};
    EXPECT_EQ(ChromiumLauncher::arguments("http://a.test/?q=1 2"), root + QStringList({"--", "http://a.test/?q=1 2"}));
    EXPECT_EQ(ChromiumLauncher::arguments("--evil-switch"), root + QStringList({"--", "--evil-switch"}));
    EXPECT_EQ(ChromiumLauncher::arguments(""), root + QStringList({"--", "about:blank"}));
}

TEST(ChromiumLauncher, FailsWithAMessageWhenTheBrowserCannotStart)
{
    test::TempFolder folder;
    Settings settings = test::testSettings(folder.path());
    settings.chromiumPath = folder.file("no-such-browser");
    ChromiumLauncher launcher(settings);
    EXPECT_THROW(launcher.launchDetached("http://a.test/"), BrowserError);
}

bool waitForFile(const QString &path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(ChromiumLauncher, TheStartedBrowserOutlivesTheCall)
{
    test::TempFolder folder;
    // A harmless stand-in for the browser: records its arguments and process id, lives
    // on until the test releases it (30 s at most), then notes that it is done.
    const QString script = folder.writeScript("fake-browser", "#!/bin/sh\n"
                                 "dir=$(dirname \"$0\")\n"
                                 "printf '%s\\n' \"$@\" > \"$dir/args.tmp\"\n"
                                 "echo $$ > \"$dir/pid.tmp\"\n"
                                 "mv \"$dir/pid.tmp\" \"$dir/pid\"; mv \"$dir/args.tmp\" \"$dir/args\"\n"
                                 "i=0; while [ ! -e \"$dir/release\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                                 "echo done > \"$dir/done\"\n");
    Settings settings = test::testSettings(folder.path());
    settings.chromiumPath = script;

    ChromiumLauncher(settings).launchDetached("http://127.0.0.1:9/blog/");

    ASSERT_TRUE(waitForFile(folder.file("args"), 10000));
    const QStringList root = ::geteuid() == 0 ? QStringList{"--no-sandbox"} : QStringList{};
    EXPECT_EQ(QString::fromUtf8(folder.read("args")).split('\n', Qt::SkipEmptyParts),
              root + QStringList({"--", "http://127.0.0.1:9/blog/"}));
    const pid_t pid = folder.read("pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0) << "the browser is still running after the call returned";
    for (const ProcessEntry &p : ReadProcessTable())
        if (p.pid == pid) {
            EXPECT_NE(p.parent, ::getpid()) << "the browser is not a child of the program";
        }
    folder.write("release", "");
    EXPECT_TRUE(waitForFile(folder.file("done"), 30000));
}

} // namespace
