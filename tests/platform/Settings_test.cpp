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
