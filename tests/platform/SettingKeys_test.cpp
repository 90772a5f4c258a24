// The one table of settings keys: it covers every key of the README's settings table,
// its defaults are the ones the settings reader applies, the reader reads each key, and
// each kind of value is checked as the preferences window needs (the field named).
#include "fakes/TempFolder.h"
#include "platform/SettingKeys.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// The keys of the README's settings table: the keys in backquotes in the first cell of
// its rows (a row may name several).
QStringList readmeKeys()
{
    QFile readme(QStringLiteral(VELLUMAR_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
    QStringList keys;
    const QRegularExpression key(QStringLiteral("`([a-z_]+/[a-z_0-9]+)`"));
    for (const QString &line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("| `")))
            continue;
        const QString firstCell = line.section(QLatin1Char('|'), 1, 1);
        for (auto m = key.globalMatch(firstCell); m.hasNext();)
            keys << m.next().captured(1);
    }
    return keys;
}

// Keys of the table that another change of the settings reader brings (the trust rules'
// plain-http switch); the table shows them already.
const QStringList readLater = {"network/allow_plain_http_login"};

TEST(SettingKeys, EveryKeyOfTheReadmeIsInTheTableOnce)
{
    const QStringList keys = readmeKeys();
    EXPECT_GE(keys.size(), 26);
    for (const QString &key : keys)
        EXPECT_NE(FindSettingKey(key), nullptr) << key.toStdString();
    QStringList seen;
    for (const SettingKey &key : SettingKeys()) {
        EXPECT_FALSE(seen.contains(QLatin1String(key.key))) << key.key;
        seen << QLatin1String(key.key);
        // The README's table documents them with the sources that use them; the secrets
        // have the README's section on where secrets are kept.
        if (!readLater.contains(QLatin1String(key.key)) && !key.isSecret()) {
            EXPECT_TRUE(keys.contains(QLatin1String(key.key))) << key.key << " is missing from the README's table";
        }
    }
}


TEST(SettingKeys, TheTablesDefaultsAreTheReadersAndTheReaderReadsEveryKey)
{
    TempFolder folder;
    const Settings defaults = Settings::load(folder.file(QStringLiteral("none.ini")));
    for (const SettingKey &key : SettingKeys()) {
        SCOPED_TRACE(key.key);
        const QString ini = folder.file(QString::fromLatin1(key.key).replace(u'/', u'_') + QStringLiteral(".ini"));
        if (key.defaultNote == nullptr && *key.defaultValue) {
            {
                QSettings file(ini, QSettings::IniFormat);
                file.setValue(QLatin1String(key.key), QString::fromUtf8(key.defaultValue));
            }
            EXPECT_TRUE(Settings::load(ini) == defaults) << "the default written out changes nothing";
        }
        if (readLater.contains(QLatin1String(key.key)))
            continue;
        const QString other = key.kind == SettingKind::Number ? QString::number(settingRange(QString::fromLatin1(key.key))->minimum + 3)
            : key.kind == SettingKind::Switch                 ? QStringLiteral("true")
            : key.kind == SettingKind::Choice                 ? key.choiceList().constLast()
            : key.kind == SettingKind::CodePage               ? QStringLiteral("CP932")
                                                              : QStringLiteral("https://example.com/x");
        {
            QSettings file(ini, QSettings::IniFormat);
            file.setValue(QLatin1String(key.key), other);
        }
        EXPECT_FALSE(Settings::load(ini) == defaults) << "the reader takes the key";
    }
}

TEST(SettingKeys, ValuesAreCheckedByKindNamingTheField)
{
    TempFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("mine")));
    folder.write(QStringLiteral("a-file"), "x");
    QFile::link(folder.file(QStringLiteral("mine")), folder.file(QStringLiteral("link")));
    QDir().mkpath(folder.file(QStringLiteral("shared")));
    QFile::setPermissions(folder.file(QStringLiteral("shared")), QFileDevice::Permissions(0x7777));
    const struct {
        const char *key;
        QString value;
        bool good;
    } cases[] = {
        {"network/timeout_s", QStringLiteral("1"), true},
        {"network/timeout_s", QStringLiteral("3600"), true},
        {"network/timeout_s", QStringLiteral("3601"), false},
        {"network/timeout_s", QStringLiteral("1.5"), false},
        {"pauses/end_ms", QStringLiteral("0"), true},
        {"browser/headless", QStringLiteral("always"), true},
        {"browser/headless", QStringLiteral("never"), false},
        {"autopost/amazon", QStringLiteral("true"), true},
        {"autopost/amazon", QStringLiteral("yes please"), false},
        {"text/codepage", QStringLiteral("EUC-JP"), true},
        {"text/codepage", QStringLiteral("CP932"), true},
        {"text/codepage", QStringLiteral("KLINGON-8"), false},
        {"services/seesaa_account", QStringLiteral("https://ssl.seesaa.jp"), true},
        {"services/seesaa_account", QStringLiteral("http://127.0.0.1:8080/x?y=1"), true},
        {"services/seesaa_account", QStringLiteral("ssl.seesaa.jp"), false},
        {"services/seesaa_account", QStringLiteral("https://"), false},
        {"services/seesaa_account", QStringLiteral(" https://ssl.seesaa.jp"), false},
        {"services/blog_search_template", QStringLiteral("https://b.hatena.ne.jp/q/{keyword}?mode=rss&sort=recent"), true},
        {"services/blog_search_template", QStringLiteral("https://b.hatena.ne.jp/q/?mode=rss"), false},
        {"services/fc2_domain", QStringLiteral("blog.fc2.com"), true},
        {"services/fc2_domain", QStringLiteral("https://blog.fc2.com/"), false},
        {"paths/working_folder", folder.file(QStringLiteral("mine")), true},
        {"paths/working_folder", folder.file(QStringLiteral("new/deeper")), true},
        {"paths/working_folder", folder.file(QStringLiteral("link")), true}, // as the start takes it
        {"paths/working_folder", folder.file(QStringLiteral("shared")), false},
        {"paths/working_folder", QStringLiteral("/tmp"), false},
        {"paths/working_folder", folder.file(QStringLiteral("a-file")), false},
        {"paths/working_folder", folder.file(QStringLiteral("a-file/below")), false},
        {"paths/working_folder", QStringLiteral("work"), false},
        {"browser/chromium", QStringLiteral("sh"), true},
        {"browser/chromium", QStringLiteral("/bin/sh"), true},
        {"browser/chromium", folder.file(QStringLiteral("a-file")), false},
        {"browser/chromium", QStringLiteral("no-such-program-here"), false},
        {"browser/host_resolver_rules", QStringLiteral("MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"), true},
        {"ids/youtube_api_key", QStringLiteral("two\nlines"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + c.value.toStdString());
        const SettingKey *key = FindSettingKey(QLatin1String(c.key));
        ASSERT_NE(key, nullptr);
        const QString problem = CheckSettingValue(*key, c.value);
        EXPECT_EQ(problem.isEmpty(), c.good) << problem.toStdString();
        if (!c.good) {
            EXPECT_TRUE(problem.contains(QLatin1String(c.key))) << problem.toStdString();
            EXPECT_TRUE(problem.contains(key->translatedCaption())) << problem.toStdString();
        }
        EXPECT_EQ(CheckSettingValue(*key, QString()), QString()) << "empty: the default";
    }
    // A secret is never quoted back.
    const QString problem = CheckSettingValue(*FindSettingKey(QStringLiteral("ids/youtube_api_key")),
                                              QStringLiteral("AIza-secret\nx"));
    EXPECT_FALSE(problem.contains(QStringLiteral("AIza-secret"))) << problem.toStdString();
}

} // namespace
