// `vellumar autopost`, run as the built program, and where it finds the key of the saved
// passwords: with no session bus at all (cron) the 0600 key file, said once on stderr;
// with a keyring that answers (GNOME Keyring on a private session) the key moves there
// and the rows still open (the window program moves it at its start too); with a locked keyring whose unlock prompt waits on a private
// X display (nobody answers) the run does not hang: it waits once, says where the
// secrets are and ends.
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/PrivateDisplay.h"
#include "fakes/PrivateSecretService.h"
#include "fakes/ProgramRun.h"
#include "platform/PasswordProtection.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class AutoPostKeyring : public ::testing::Test {
protected:
    void SetUp() override { blog.answerAsWordPress(); }

    // One saved row whose password is sealed with the sandbox's key file.
    void writeSealedRow()
    {
        const QString sealed = PasswordProtection(sandbox.keyFile()).protect(QStringLiteral("pw-secret"));
        sandbox.writeWorkingFile(QStringLiteral("wp.csv"),
                                 QStringLiteral("taro,%1,%2,blog,Title,News,body,kw,3\r\n").arg(sealed, blog.url()).toUtf8());
    }
    QByteArray keyFileBytes() const
    {
        QFile file(sandbox.keyFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool passwordSent() const
    {
        const auto posts = blog.calls(QStringLiteral("metaWeblog.newPost"));
        return posts.size() == 1 && posts[0].body.contains("pw-secret");
    }

    FakeXmlRpcServer blog;
    ProgramSandbox sandbox;
};

TEST_F(AutoPostKeyring, WithoutASessionBusTheKeyFileIsUsedAndTheRunSaysSoOnce)
{
    writeSealedRow();
    const ProgramResult r = sandbox.run({QStringLiteral("autopost")}, 60000);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(passwordSent());
    EXPECT_EQ(r.err.count(QStringLiteral("keyring does not answer")), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(sandbox.keyFile())) << r.err.toStdString();
    EXPECT_EQ(fileMode(sandbox.keyFile()), mode_t(0600));
    EXPECT_FALSE(r.out.contains(QStringLiteral("pw-secret")));
    EXPECT_FALSE(r.err.contains(QStringLiteral("pw-secret")));
}

TEST_F(AutoPostKeyring, BuiltInAffiliateIdsAreToldOnceOnStderr)
{
    writeSealedRow();
    sandbox.set(QStringLiteral("autopost/amazon"), QStringLiteral("true"));
    sandbox.set(QStringLiteral("autopost/rakuten"), QStringLiteral("true"));
    const ProgramResult r = sandbox.run({QStringLiteral("autopost"), QStringLiteral("--dry-run")}, 60000);
    EXPECT_EQ(r.err.count(QStringLiteral("built into the program")), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("4821kqt-22"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("5b17c09a.4e2d86f3.5b17c09c.9f03a7d2"))) << r.err.toStdString();

    // The user's own ids: nothing to tell.
    sandbox.set(QStringLiteral("ids/amazon_associate_tag"), QStringLiteral("mine-22"));
    sandbox.set(QStringLiteral("ids/rakuten_affiliate_id"), QStringLiteral("mine.1"));
    const ProgramResult own = sandbox.run({QStringLiteral("autopost"), QStringLiteral("--dry-run")}, 60000);
    EXPECT_FALSE(own.err.contains(QStringLiteral("built into the program"))) << own.err.toStdString();
}

TEST_F(AutoPostKeyring, WithAKeyringTheKeyMovesThereAndTheRowsStillOpen)
{
    PrivateSecretService keyring;
    ASSERT_TRUE(keyring.problem().isEmpty()) << keyring.problem().toStdString();
    sandbox.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
    writeSealedRow();
    const QByteArray key = keyFileBytes();
    ASSERT_EQ(key.size(), 32);

    const ProgramResult r = sandbox.run({QStringLiteral("autopost")}, 60000);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(passwordSent());
    EXPECT_FALSE(r.err.contains(QStringLiteral("keyring does not answer"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(sandbox.keyFile()));
    EXPECT_EQ(keyring.lookup(PasswordProtection::keyringEntryName()), key);

    // The next start finds the key in the keyring alone.
    const ProgramResult again = sandbox.run({QStringLiteral("autopost"), QStringLiteral("--again")}, 60000);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(blog.calls(QStringLiteral("metaWeblog.newPost")).size(), 2);
}

TEST_F(AutoPostKeyring, TheWindowProgramMovesTheKeyAtItsStartToo)
{
    PrivateSecretService keyring;
    ASSERT_TRUE(keyring.problem().isEmpty()) << keyring.problem().toStdString();
    sandbox.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
    sandbox.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    writeSealedRow();
    const QByteArray key = keyFileBytes();
    QProcess program;
    sandbox.start(program, {});
    QElapsedTimer clock;
    clock.start();
    while (QFile::exists(sandbox.keyFile()) && clock.elapsed() < 20000 && program.state() == QProcess::Running)
        program.waitForFinished(100);
    EXPECT_FALSE(QFile::exists(sandbox.keyFile())) << program.readAllStandardError().toStdString();
    EXPECT_EQ(keyring.lookup(PasswordProtection::keyringEntryName()), key);
    EXPECT_EQ(program.state(), QProcess::Running) << "the launcher stays up";
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
    program.waitForFinished(5000);
}

TEST_F(AutoPostKeyring, TwoDifferentKeysStopTheRunNamingBoth)
{
    PrivateSecretService keyring;
    ASSERT_TRUE(keyring.problem().isEmpty()) << keyring.problem().toStdString();
    sandbox.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
    writeSealedRow();
    ASSERT_TRUE(keyring.store(PasswordProtection::keyringEntryName(), QByteArray(32, 'x')));
    const ProgramResult r = sandbox.run({QStringLiteral("autopost")}, 60000);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(sandbox.keyFile())) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"password-key\""))) << r.err.toStdString();
    EXPECT_TRUE(blog.calls().isEmpty());
    EXPECT_TRUE(QFile::exists(sandbox.keyFile()));
}

TEST_F(AutoPostKeyring, ALockedKeyringWhosePromptNobodyAnswersDoesNotHangTheRun)
{
    PrivateDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb (Debian package xvfb) is needed for the unlock prompt";
    PrivateSecretService keyring(display.name());
    ASSERT_TRUE(keyring.problem().isEmpty()) << keyring.problem().toStdString();
    sandbox.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
    // The key lies in the keyring only, which is then locked.
    writeSealedRow();
    ASSERT_TRUE(keyring.store(PasswordProtection::keyringEntryName(), keyFileBytes()));
    QFile::remove(sandbox.keyFile());
    ASSERT_TRUE(keyring.lock());

    QElapsedTimer clock;
    clock.start();
    const ProgramResult r = sandbox.run({QStringLiteral("autopost")}, 120000);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_FALSE(r.crashed);
    // One wait of 10 s for the whole run, not one per secret or per row.
    EXPECT_GE(took, 9000);
    EXPECT_LT(took, 30000);
    EXPECT_EQ(r.err.count(QStringLiteral("did not answer within 10 seconds")), 1) << r.err.toStdString();
    EXPECT_TRUE(blog.calls(QStringLiteral("metaWeblog.newPost")).isEmpty()) << "no password, no post";
    EXPECT_FALSE(QFile::exists(sandbox.keyFile())) << "no second key";
}

} // namespace
