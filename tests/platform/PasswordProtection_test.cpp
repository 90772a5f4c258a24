#include "fakes/TempFolder.h"
#include "platform/PasswordProtection.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vellumar;

namespace {

TEST(PasswordProtection, KeyFileIsCreatedForItsOwnerOnly)
{
    test::TempFolder config;
    const PasswordProtection protection(config.file("vellumar/password.key"));
    EXPECT_FALSE(config.exists("vellumar/password.key"));
    EXPECT_EQ(protection.tryUnprotect(protection.prefix() + "AAAA"), std::nullopt);
    EXPECT_FALSE(config.exists("vellumar")) << "reading must not create the key";

    const QString sealed = protection.protect("pw");
    EXPECT_EQ(test::fileMode(config.file("vellumar/password.key")), 0600u);
    EXPECT_EQ(test::fileMode(config.file("vellumar")), 0700u);
    EXPECT_EQ(config.read("vellumar/password.key").size(), 32);
    EXPECT_EQ(QDir(config.file("vellumar")).entryList(QDir::Files | QDir::Hidden), QStringList{"password.key"});
    EXPECT_EQ(protection.unprotect(sealed), "pw");
}

TEST(PasswordProtection, SealedValuesFitOneFieldAndOpenOnlyWithTheirKey)
{
    test::TempFolder config;
    const PasswordProtection mine(config.file("mine/password.key"));
    const PasswordProtection other(config.file("other/password.key"));
    const QString password = QStringLiteral("p,a\r\nss ワード");
    const QString sealed = mine.protect(password);
    EXPECT_TRUE(sealed.startsWith(PasswordProtection::prefix()));
    EXPECT_FALSE(sealed.contains(',') || sealed.contains('\r') || sealed.contains('\n') || sealed.contains('"'));
    EXPECT_NE(mine.protect(password), sealed) << "each value has its own nonce";
    EXPECT_EQ(mine.unprotect(sealed), password);

    EXPECT_EQ(mine.unprotect("plain password"), "plain password");
    EXPECT_EQ(mine.tryUnprotect("plain password"), QString("plain password"));
}

// A sealed value that does not open is never taken as the password: not with another
// key, not without a key, not when damaged.
TEST(PasswordProtection, ASealedValueThatCannotBeOpenedGivesNoPassword)
{
    test::TempFolder config;
    const PasswordProtection mine(config.file("mine/password.key"));
    const PasswordProtection other(config.file("other/password.key"));
    const PasswordProtection none(config.file("none/password.key"));
    const QString sealed = mine.protect("pw");
    other.protect("makes the other key");
    QString tampered = sealed;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    struct Case {
        const char *what;
        const PasswordProtection &protection;
        QString field;
    };
    const Case cases[] = {
        {"another key", other, sealed},
        {"no key file", none, sealed},
        {"damaged value", mine, tampered},
        {"not base64", mine, PasswordProtection::prefix() + "*not base64*"},
        {"too short", mine, PasswordProtection::prefix() + "AAAA"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.protection.tryUnprotect(c.field), std::nullopt) << c.what;
        EXPECT_EQ(c.protection.unprotect(c.field), "") << c.what;
    }
    EXPECT_TRUE(PasswordProtection::isSealed(sealed));
    EXPECT_FALSE(PasswordProtection::isSealed("pw"));
    EXPECT_EQ(mine.protect(""), "");
}

TEST(PasswordProtection, AKeyFileOthersCouldReadIsNarrowed)
{
    test::TempFolder config;
    const QString key = config.file("password.key");
    const PasswordProtection protection(key);
    const QString sealed = protection.protect("pw");
    ASSERT_EQ(::chmod(QFile::encodeName(key).constData(), 0644), 0);
    EXPECT_EQ(protection.unprotect(sealed), "pw");
    EXPECT_EQ(test::fileMode(key), 0600u);
}

} // namespace
