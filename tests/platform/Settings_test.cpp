#include "platform/Settings.h"

#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(SettingsFile, MissingKeysKeepDefaults)
{
    test::TempFolder temp;
    temp.write("v.ini", "[services]\nfc2_domain=fc2.test\n[pauses]\nend_ms=5\n[browser]\nheadless=always\n");
    const Settings s = Settings::load(temp.file("v.ini"));
    EXPECT_EQ(s.fc2Domain, "fc2.test");
    EXPECT_EQ(s.endPauseMs, 5);
    EXPECT_EQ(s.headless, Settings::Headless::Always);
    EXPECT_EQ(s.dtiDomain, "dtiblog.com");
    EXPECT_EQ(s.seesaaSubmitPauseMs, 40000);
    EXPECT_EQ(s.networkTimeoutSeconds, 60);
    EXPECT_EQ(s.workingFolder, Settings::defaultWorkingFolder());
    EXPECT_TRUE(Settings::load(temp.file("none.ini")).feedCheckUrl.isEmpty());
}

} // namespace

namespace {

TEST(SettingsFile, APlainHttpLoginIsAllowedOnlyWhenTheFileSaysSo)
{
    test::TempFolder temp;
    EXPECT_FALSE(Settings::defaults().allowPlainHttpLogin);
    temp.write("on.ini", "[network]\nallow_plain_http_login=true\n");
    EXPECT_TRUE(Settings::load(temp.file("on.ini")).allowPlainHttpLogin);
    temp.write("off.ini", "[network]\nallow_plain_http_login=no\ntimeout_s=5\n");
    EXPECT_FALSE(Settings::load(temp.file("off.ini")).allowPlainHttpLogin);
}

} // namespace
