#include "platform/Settings.h"

#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "platform/Errors.h"

#include <QSettings>
#include <limits>

#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::errorOf;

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

// A value is read as the user wrote it: QSettings alone reads a value with a comma as a
// list, and toString() of a list is empty, so such a value was lost.
TEST(SettingsFile, EveryValueIsReadAsWritten)
{
    const struct {
        const char *line;  // as written after "host_resolver_rules="
        const char *value; // as read
    } cases[] = {
        {"MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"},
        {"a,b", "a,b"},
        {"a , b,  c", "a , b,  c"},
        {"a,", "a,"},
        {"  plain  ", "plain"},
        {"\"x, y\", z", "x, y, z"},
        {"\"a;b\"", "a;b"},
        {"a;b", "a"},                // ';' outside quotes begins a comment, as QSettings reads it
        {"a, b ; comment", "a, b"},
        {"\"tab\\there\", end", "tab\there, end"},
        {"日本語, テスト", "日本語, テスト"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        test::TempFolder temp;
        temp.write("v.ini", QByteArray("[general]\nx=1\n[browser]\nchromium=/bin/c\nhost_resolver_rules=") + c.line
                                + "\nheadless=always\n[browser2]\nhost_resolver_rules=other, one\n");
        const Settings s = Settings::load(temp.file("v.ini"));
        EXPECT_EQ(s.hostResolverRules.toStdString(), c.value);
        EXPECT_EQ(s.chromiumPath, "/bin/c");
        EXPECT_EQ(s.headless, Settings::Headless::Always);
        const QSettings ini(temp.file("v.ini"), QSettings::IniFormat);
        EXPECT_EQ(readSettingText(ini, QStringLiteral("browser/host_resolver_rules")).value_or("(none)").toStdString(), c.value);
        EXPECT_FALSE(readSettingText(ini, QStringLiteral("browser/none")).has_value());
    }
}

// A value QSettings wrote itself (it quotes one with a comma) reads back unchanged.
TEST(SettingsFile, AValueWrittenByQSettingsReadsBack)
{
    test::TempFolder temp;
    {
        QSettings ini(temp.file("v.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("services/feed_check_url"), QStringLiteral("http://x.test/?a=1,2;b=3"));
    }
    EXPECT_EQ(Settings::load(temp.file("v.ini")).feedCheckUrl, "http://x.test/?a=1,2;b=3");
}

// Every value that is more than a text is checked by one function; a bad one is named
// with its key, its value and what the key takes, and the file is refused as a whole.
TEST(SettingsFile, BadValuesAreNamedWithTheirKeyAndWhatTheyTake)
{
    const struct {
        const char *key;
        const char *value;
        const char *takes; // part of the message; nullptr: the value can be used
    } cases[] = {
        {"autopost/interval_s", "86400", nullptr},
        {"autopost/interval_s", "0", nullptr},
        {"autopost/interval_s", "2147484", "from 0 to 86400"}, // 1000 times it overflowed an int
        {"autopost/interval_s", "86401", "from 0 to 86400"},
        {"autopost/interval_s", "-1", "from 0 to 86400"},
        {"autopost/interval_s", "ten", "from 0 to 86400"},
        {"autopost/interval_s", "99999999999999999999999", "from 0 to 86400"},
        {"network/timeout_s", "0", "from 1 to 3600"},
        {"network/timeout_s", "3600", nullptr},
        {"pauses/end_ms", "600001", "from 0 to 600000"},
        {"pauses/seesaa_submit_ms", "1.5", "from 0 to 600000"},
        {"pauses/seesaa_submit_ms", " 40000 ", nullptr},
        {"autopost/amazon", "maybe", "true or false"},
        {"autopost/rakuten", "YES", nullptr},
        {"browser/headless", "never", "auto or always"},
        {"text/codepage", "NO-SUCH-CODEPAGE", "code page"},
        {"text/codepage", "cp932", nullptr},
        {"services/fc2_domain", "anything, at all", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const QString key = QLatin1String(c.key), value = QLatin1String(c.value);
        const std::optional<QString> problem = settingValueProblem(key, value);
        test::TempFolder temp;
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        temp.write("v.ini", ("[" + key.left(slash) + "]\n" + key.mid(slash + 1) + "=" + value + "\n").toUtf8());
        if (!c.takes) {
            EXPECT_FALSE(problem.has_value()) << problem->toStdString();
            EXPECT_NO_THROW(Settings::load(temp.file("v.ini")));
            continue;
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->contains(key)) << problem->toStdString();
        EXPECT_TRUE(problem->contains(value)) << problem->toStdString();
        EXPECT_TRUE(problem->contains(QLatin1String(c.takes))) << problem->toStdString();
        const FileError e = errorOf<FileError>([&] { Settings::load(temp.file("v.ini")); });
        EXPECT_TRUE(e.text().contains(*problem)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(temp.file("v.ini"))) << e.text().toStdString();
    }
}

TEST(SettingsFile, TheRangesOfTheNumericKeys)
{
    const struct {
        const char *key;
        qint64 minimum, maximum;
    } cases[] = {
        {"autopost/interval_s", 0, 86400},
        {"network/timeout_s", 1, 3600},
        {"pauses/end_ms", 0, 600000},
        {"pauses/seesaa_submit_ms", 0, 600000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<SettingRange> range = settingRange(QString::fromLatin1(c.key));
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(range->minimum, c.minimum);
        EXPECT_EQ(range->maximum, c.maximum);
        // 1000 times the largest value fits an int, as the waits compute it.
        EXPECT_LE(range->maximum * 1000, std::numeric_limits<int>::max());
    }
    EXPECT_FALSE(settingRange(u"services/fc2_domain").has_value());
    EXPECT_FALSE(settingRange(u"autopost/amazon").has_value());
}

TEST(SettingsFile, TheLanguageIsReadAlone)
{
    test::TempFolder temp;
    temp.write("v.ini", "[ui]\nlanguage=en\n[text]\ncodepage=NO-SUCH\n");
    EXPECT_EQ(Settings::readLanguage(temp.file("v.ini")), "en");
    EXPECT_EQ(Settings::readLanguage(temp.file("none.ini")), "ja");
}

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
