// The desktop keyring against a real Secret Service (GNOME Keyring on a private D-Bus
// session): secrets stored and read back (checked past the program with secret-tool),
// the key of the saved passwords made in the keyring, moved there from the 0600 key file,
// two different keys refused, the API secrets of the settings, and a locked keyring whose
// unlock prompt cannot be shown. The locked cases come last: the keyring stays locked.
#include "fakes/ErrorOf.h"
#include "fakes/PrivateSecretService.h"
#include "fakes/TempFolder.h"
#include "platform/DesktopKeyring.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "platform/SecretSettings.h"

#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class DesktopKeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateSecretService::forThisProcess().problem().isEmpty())
            GTEST_FAIL() << PrivateSecretService::forThisProcess().problem().toStdString();
    }
    // Each case has entries of its own: the keyring is shared by the cases.
    QString entry(const char *name) const
    {
        return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + QLatin1Char('-') + QLatin1String(name);
    }

    std::shared_ptr<DesktopKeyring> keyring = std::make_shared<DesktopKeyring>(10000);
    TempFolder config;
};

// A keyring that files the sealing key under a name of the case.
class NamedKeyKeyring : public SecretStore {
public:
    NamedKeyKeyring(std::shared_ptr<SecretStore> inner, QString keyEntry)
        : m_inner(std::move(inner)), m_entry(std::move(keyEntry)) {}
    Lookup read(const QString &name) override { return m_inner->read(rename(name)); }
    Done write(const QString &name, const QByteArray &value) override { return m_inner->write(rename(name), value); }
    Done remove(const QString &name) override { return m_inner->remove(rename(name)); }
    QString description() const override { return m_inner->description(); }

private:
    QString rename(const QString &name) const
    {
        return name == PasswordProtection::keyringEntryName() ? m_entry : name;
    }
    std::shared_ptr<SecretStore> m_inner;
    QString m_entry;
};

TEST_F(DesktopKeyringTest, StoresReadsAndRemovesSecrets)
{
    const QByteArray secret("s3cret, with a comma\x01\xff", 22);
    ASSERT_TRUE(keyring->write(entry("a"), secret).ok);
    EXPECT_EQ(PrivateSecretService::forThisProcess().lookup(entry("a")), secret) << "secret-tool sees what the program stored";
    const SecretStore::Lookup back = keyring->read(entry("a"));
    EXPECT_EQ(back.outcome, SecretStore::Outcome::Found);
    EXPECT_EQ(back.value, secret);

    ASSERT_TRUE(PrivateSecretService::forThisProcess().store(entry("b"), "stored from outside"));
    EXPECT_EQ(keyring->read(entry("b")).value, QByteArray("stored from outside"));

    EXPECT_EQ(keyring->read(entry("none")).outcome, SecretStore::Outcome::Missing);
    ASSERT_TRUE(keyring->remove(entry("a")).ok);
    EXPECT_EQ(keyring->read(entry("a")).outcome, SecretStore::Outcome::Missing);
    EXPECT_TRUE(keyring->remove(entry("a")).ok) << "removing what is not there";
}

TEST_F(DesktopKeyringTest, ANewKeyIsMadeInTheKeyringAndNoKeyFile)
{
    auto named = std::make_shared<NamedKeyKeyring>(keyring, entry("key"));
    const PasswordProtection protection(config.file("vellumar/password.key"), named);
    const QString sealed = protection.protect(QStringLiteral("pw"));
    EXPECT_FALSE(QFile::exists(config.file("vellumar/password.key")));
    EXPECT_EQ(PrivateSecretService::forThisProcess().lookup(entry("key")).size(), 32);
    EXPECT_TRUE(QFile::exists(protection.keyringNotePath()));
    EXPECT_EQ(protection.unprotect(sealed), QStringLiteral("pw"));
    // Without the keyring the password cannot be opened, and no second key is made.
    const PasswordProtection fileOnly(config.file("vellumar/password.key"));
    EXPECT_FALSE(fileOnly.tryUnprotect(sealed).has_value());
    EXPECT_THROW(fileOnly.protect(QStringLiteral("other")), FileError);
    EXPECT_FALSE(QFile::exists(config.file("vellumar/password.key")));
}

TEST_F(DesktopKeyringTest, AKeyInTheFileMovesIntoTheKeyringAndOldPasswordsStillOpen)
{
    const QString keyFile = config.file("vellumar/password.key");
    const QString sealed = PasswordProtection(keyFile).protect(QStringLiteral("saved before"));
    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray fileKey = file.readAll();
    file.close();

    auto named = std::make_shared<NamedKeyKeyring>(keyring, entry("key"));
    const PasswordProtection protection(keyFile, named);
    EXPECT_EQ(protection.settleKey(), QString());
    EXPECT_FALSE(QFile::exists(keyFile)) << "moved, not copied";
    EXPECT_EQ(PrivateSecretService::forThisProcess().lookup(entry("key")), fileKey);
    EXPECT_EQ(protection.unprotect(sealed), QStringLiteral("saved before"));
    EXPECT_EQ(protection.unprotect(protection.protect(QStringLiteral("new"))), QStringLiteral("new"));

    // A copy for cron runs: the same key in both is no conflict, and the file alone opens.
    protection.keepCopyInFile();
    EXPECT_EQ(fileMode(keyFile), mode_t(0600));
    EXPECT_EQ(PasswordProtection(keyFile).unprotect(sealed), QStringLiteral("saved before"));
    EXPECT_EQ(protection.unprotect(sealed), QStringLiteral("saved before"));
    EXPECT_EQ(protection.settleKey(), QString());
    EXPECT_TRUE(QFile::exists(keyFile));
}

TEST_F(DesktopKeyringTest, TwoDifferentKeysAreAnErrorNamingBoth)
{
    const QString keyFile = config.file("vellumar/password.key");
    const QString sealed = PasswordProtection(keyFile).protect(QStringLiteral("pw"));
    ASSERT_TRUE(PrivateSecretService::forThisProcess().store(entry("key"), QByteArray(32, 'k')));
    auto named = std::make_shared<NamedKeyKeyring>(keyring, entry("key"));
    const PasswordProtection protection(keyFile, named);

    const std::function<void()> uses[] = {
        [&] { protection.settleKey(); },
        [&] { protection.tryUnprotect(sealed); },
        [&] { protection.protect(QStringLiteral("x")); },
    };
    for (const auto &use : uses) {
        const FileError e = errorOf<FileError>([&] { use(); });
        EXPECT_TRUE(e.message().contains(keyFile)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Vellumar"))) << e.message().toStdString();
    }
    // Neither key was touched.
    EXPECT_TRUE(QFile::exists(keyFile));
    EXPECT_EQ(PrivateSecretService::forThisProcess().lookup(entry("key")), QByteArray(32, 'k'));
    EXPECT_EQ(PasswordProtection(keyFile).unprotect(sealed), QStringLiteral("pw"));
}

TEST_F(DesktopKeyringTest, ApiSecretsComeFromTheKeyringUnlessTheSettingsFileHasThem)
{
    const QString ini = config.file("vellumar.ini");
    ASSERT_TRUE(keyring->write(QStringLiteral("ids/rakuten_access_key"), "from-keyring").ok);
    ASSERT_TRUE(keyring->write(QStringLiteral("ids/youtube_api_key"), "yt-keyring").ok);
    {
        QSettings file(ini, QSettings::IniFormat);
        file.setValue(QStringLiteral("ids/youtube_api_key"), QStringLiteral("typed by hand"));
    }
    QString why = QStringLiteral("left over");
    const Settings s = LoadSettingsWithSecrets(keyring.get(), ini, &why);
    EXPECT_EQ(s.rakutenAccessKey, QStringLiteral("from-keyring"));
    EXPECT_EQ(s.youtubeApiKey, QStringLiteral("typed by hand"));
    EXPECT_EQ(s.amazonCredentialSecret, QString());
    EXPECT_EQ(why, QString());
    EXPECT_EQ(SecretsInSettingsFile(ini), QStringList{QStringLiteral("ids/youtube_api_key")});
    keyring->remove(QStringLiteral("ids/rakuten_access_key"));
    keyring->remove(QStringLiteral("ids/youtube_api_key"));
}

// Locked from here on. No prompter can show itself (no display), so the prompt fails at
// once: a read must tell that from a missing entry.
TEST_F(DesktopKeyringTest, ZLockedKeyringCountsAsNotAnsweringAndTheFileTakesOver)
{
    const QString keyFile = config.file("vellumar/password.key");
    auto named = std::make_shared<NamedKeyKeyring>(keyring, entry("key"));
    const QString sealed = PasswordProtection(keyFile, named).protect(QStringLiteral("pw"));
    ASSERT_FALSE(QFile::exists(keyFile));
    ASSERT_TRUE(keyring->write(entry("api"), "x").ok);
    ASSERT_TRUE(PrivateSecretService::forThisProcess().lock());

    QElapsedTimer clock;
    clock.start();
    const SecretStore::Lookup locked = keyring->read(entry("api"));
    EXPECT_EQ(locked.outcome, SecretStore::Outcome::Unreachable);
    EXPECT_LT(clock.elapsed(), 5000);

    // The key is in the keyring: a sealed password does not open, and no file key is
    // made that would later differ from it.
    const PasswordProtection protection(keyFile, named);
    EXPECT_FALSE(protection.tryUnprotect(sealed).has_value());
    EXPECT_THROW(protection.protect(QStringLiteral("new")), FileError);
    EXPECT_FALSE(QFile::exists(keyFile));
    const QString notice = SecretPlacesNotice(locked.problem, protection, config.file("vellumar.ini"));
    EXPECT_TRUE(notice.contains(QStringLiteral("Vellumar"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(config.file("vellumar.ini"))) << notice.toStdString();

    // A key file from before, with the keyring locked: it is used as it is and stays.
    TempFolder other;
    const QString otherKey = other.file("password.key");
    const QString before = PasswordProtection(otherKey).protect(QStringLiteral("old"));
    const PasswordProtection fallback(otherKey, std::make_shared<NamedKeyKeyring>(keyring, entry("other")));
    EXPECT_FALSE(fallback.settleKey().isEmpty()) << "the keyring's problem";
    EXPECT_EQ(fallback.unprotect(before), QStringLiteral("old"));
    EXPECT_TRUE(QFile::exists(otherKey));
}

} // namespace
