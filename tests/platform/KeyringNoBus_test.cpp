// The desktop keyring with no session bus at all (a cron job): every call says at once
// that the keyring does not answer, and the secrets fall back to the 0600 key file and
// the settings file. The bus is taken away before anything in this program uses it.
#include "fakes/TempFolder.h"
#include "platform/DesktopKeyring.h"
#include "platform/PasswordProtection.h"
#include "platform/SecretSettings.h"

#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class KeyringNoBus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY"); // no X11 to start a bus from either
    }
    std::shared_ptr<SecretStore> keyring = std::make_shared<DesktopKeyring>(10000);
    TempFolder config;
};

TEST_F(KeyringNoBus, EveryCallSaysAtOnceThatTheKeyringDoesNotAnswer)
{
    QElapsedTimer clock;
    clock.start();
    const SecretStore::Lookup found = keyring->read(QStringLiteral("ids/youtube_api_key"));
    EXPECT_EQ(found.outcome, SecretStore::Outcome::Unreachable);
    EXPECT_FALSE(found.problem.isEmpty());
    EXPECT_FALSE(keyring->write(QStringLiteral("x"), "y").ok);
    EXPECT_FALSE(keyring->remove(QStringLiteral("x")).ok);
    EXPECT_LT(clock.elapsed(), 3000) << "no wait for a keyring that cannot be there";
}

TEST_F(KeyringNoBus, TheKeyFileTakesOverAndStays)
{
    const QString keyFile = config.file(QStringLiteral("vellumar/password.key"));
    const PasswordProtection protection(keyFile, keyring);
    const QString sealed = protection.protect(QStringLiteral("pw"));
    EXPECT_EQ(fileMode(keyFile), mode_t(0600));
    EXPECT_EQ(protection.unprotect(sealed), QStringLiteral("pw"));
    EXPECT_FALSE(protection.settleKey().isEmpty()) << "why the key stays in the file";
    EXPECT_TRUE(QFile::exists(keyFile));
    EXPECT_EQ(PasswordProtection(keyFile).unprotect(sealed), QStringLiteral("pw"));
}

TEST_F(KeyringNoBus, ApiSecretsComeFromTheSettingsFileAndTheNoticeSaysWhere)
{
    const QString ini = config.file(QStringLiteral("vellumar.ini"));
    {
        QSettings file(ini, QSettings::IniFormat);
        file.setValue(QStringLiteral("ids/rakuten_access_key"), QStringLiteral("typed-for-cron"));
    }
    QString why;
    const Settings s = LoadSettingsWithSecrets(keyring.get(), ini, &why);
    EXPECT_EQ(s.rakutenAccessKey, QStringLiteral("typed-for-cron"));
    EXPECT_EQ(s.youtubeApiKey, QString());
    EXPECT_FALSE(why.isEmpty()) << "the secrets the file lacks were asked of the keyring";
    const QString keyFile = config.file(QStringLiteral("vellumar/password.key"));
    const QString notice = SecretPlacesNotice(why, PasswordProtection(keyFile, keyring), ini);
    EXPECT_TRUE(notice.contains(ini)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(keyFile)) << notice.toStdString();
}

} // namespace
