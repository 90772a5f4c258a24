// The preferences window against a real settings file and a real Secret Service (GNOME
// Keyring on a private D-Bus session): each tab's fields round-trip through the file,
// bad values are refused naming the field, Cancel writes nothing, a value with commas
// survives, and no secret is left in any file after a save.
#include "fakes/PrivateSecretService.h"
#include "fakes/TempFolder.h"
#include "platform/DesktopKeyring.h"
#include "platform/SecretSettings.h"
#include "platform/SettingsFile.h"
#include "shell/Form1.h"
#include "shell/Form2.h"
#include "shell/PreferencesWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// A value of each kind that is valid and differs from every default.
QString validValue(const SettingKey &key, const TempFolder &folder)
{
    switch (key.kind) {
    case SettingKind::Number: return QString::number(settingRange(QString::fromLatin1(key.key))->minimum + 7);
    case SettingKind::Switch: return QStringLiteral("true");
    case SettingKind::Choice: return key.choiceList().constLast();
    case SettingKind::Address: return QStringLiteral("https://example.com/%1?a=1").arg(QLatin1String(key.key));
    case SettingKind::Template: return QStringLiteral("https://example.com/q/{keyword}?mode=rss");
    case SettingKind::Domain: return QStringLiteral("blog.example.org");
    case SettingKind::CodePage: return QStringLiteral("CP932");
    case SettingKind::Folder: return folder.file(QStringLiteral("work/new"));
    case SettingKind::Program: return QStringLiteral("/bin/sh");
    case SettingKind::Text: return QStringLiteral("value of %1, with a comma").arg(QLatin1String(key.key));
    case SettingKind::Secret: return QStringLiteral("secret-%1-Zq7").arg(QString::fromLatin1(key.key).section(u'/', 1));
    }
    return {};
}

class PreferencesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateSecretService::forThisProcess().problem().isEmpty())
            GTEST_FAIL() << PrivateSecretService::forThisProcess().problem().toStdString();
        for (const QString &key : SecretSettingKeys())
            keyring->remove(key);
    }
    void TearDown() override
    {
        for (const QString &key : SecretSettingKeys())
            keyring->remove(key);
    }

    PreferencesOptions options()
    {
        PreferencesOptions o;
        o.iniPath = ini();
        o.keyring = keyring;
        o.passwordProtection = PasswordProtection(folder.file(QStringLiteral("config/password.key")), keyring);
        o.showMessage = [this](QWidget *, const QString &text, QMessageBox::Icon) { messages << text; };
        return o;
    }
    std::unique_ptr<PreferencesWindow> open() { return std::make_unique<PreferencesWindow>(options()); }
    QString ini() const { return folder.file(QStringLiteral("config/vellumar.ini")); }
    void writeIni(const QByteArray &text) const
    {
        QDir().mkpath(folder.file(QStringLiteral("config")));
        folder.write(QStringLiteral("config/vellumar.ini"), text);
    }
    QByteArray iniBytes() const { return folder.read(QStringLiteral("config/vellumar.ini")); }

    TempFolder folder;
    std::shared_ptr<SecretStore> keyring = std::make_shared<DesktopKeyring>(10000);
    QStringList messages;
};

TEST_F(PreferencesWindowTest, EveryFieldShowsItsDefaultAndATooltip)
{
    const auto window = open();
    for (const SettingKey &key : SettingKeys()) {
        QWidget *field = window->field(QLatin1String(key.key));
        ASSERT_NE(field, nullptr) << key.key;
        EXPECT_FALSE(field->toolTip().isEmpty()) << key.key;
        if (auto *line = qobject_cast<QLineEdit *>(field))
            EXPECT_EQ(line->placeholderText(), key.placeholder()) << key.key;
        else if (auto *combo = qobject_cast<QComboBox *>(field)) {
            EXPECT_TRUE(combo->itemText(0).contains(key.placeholder())) << key.key;
        }
        EXPECT_EQ(window->value(QLatin1String(key.key)), QString()) << key.key;
    }
    EXPECT_EQ(window->tabs()->count(), 4);
    EXPECT_FALSE(window->isModal());
}

TEST_F(PreferencesWindowTest, EachTabsFieldsRoundTripThroughTheFile)
{
    for (SettingTab tab : {SettingTab::General, SettingTab::Sources, SettingTab::Publishing, SettingTab::AutoPost}) {
        SCOPED_TRACE(SettingTabCaption(tab).toStdString());
        QHash<QString, QString> typed;
        {
            const auto window = open();
            for (const SettingKey &key : SettingKeys()) {
                if (key.tab != tab)
                    continue;
                typed.insert(QLatin1String(key.key), validValue(key, folder));
                window->setValue(QLatin1String(key.key), typed.value(QLatin1String(key.key)));
            }
            ASSERT_TRUE(window->save()) << messages.join(QLatin1Char('\n')).toStdString();
        }
        const QHash<QString, QString> written = ReadSettingValues(ini());
        const auto window = open();
        for (auto t = typed.cbegin(); t != typed.cend(); ++t) {
            EXPECT_EQ(window->value(t.key()), t.value()) << t.key().toStdString();
            if (FindSettingKey(t.key())->isSecret())
                EXPECT_FALSE(written.contains(t.key())) << t.key().toStdString();
            else
                EXPECT_EQ(written.value(t.key()), t.value()) << t.key().toStdString();
        }
    }
    // What the program reads back.
    const Settings s = LoadSettingsWithSecrets(keyring.get(), ini());
    EXPECT_EQ(s.networkTimeoutSeconds, 8);
    EXPECT_EQ(s.codePage, QStringLiteral("CP932"));
    EXPECT_EQ(s.headless, Settings::Headless::Always);
    EXPECT_EQ(s.autopostIntervalSeconds, 7);
    EXPECT_TRUE(s.autopostRakuten);
    EXPECT_EQ(s.amazonAssociateTag, QStringLiteral("value of ids/amazon_associate_tag, with a comma"));
    EXPECT_EQ(s.rakutenAccessKey, QStringLiteral("secret-rakuten_access_key-Zq7"));
}

TEST_F(PreferencesWindowTest, BadValuesAreRefusedNamingTheFieldAndNothingIsWritten)
{
    const struct {
        const char *key;
        QString value;
    } bad[] = {
        {"network/timeout_s", QStringLiteral("0")},
        {"network/timeout_s", QStringLiteral("sixty")},
        {"pauses/end_ms", QStringLiteral("-1")},
        {"autopost/interval_s", QStringLiteral("86401")},
        {"text/codepage", QStringLiteral("NO-SUCH-CODEPAGE")},
        {"services/seesaa_blog", QStringLiteral("blog.seesaa.jp")},
        {"services/rakuten_ichiba_endpoint", QStringLiteral("ftp://example.com/")},
        {"services/blog_search_template", QStringLiteral("https://example.com/rss")},
        {"services/fc2_domain", QStringLiteral("blog fc2.com")},
        {"paths/working_folder", QStringLiteral("relative/folder")},
        {"paths/working_folder", QStringLiteral("/proc/1/vellumar")},
        {"browser/chromium", QStringLiteral("/no/such/chromium")},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.key);
        messages.clear();
        const auto window = open();
        window->setValue(QStringLiteral("network/timeout_s"), QStringLiteral("30")); // a good change beside it
        window->setValue(QLatin1String(b.key), b.value);
        EXPECT_FALSE(window->save());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QLatin1String(b.key))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(FindSettingKey(QLatin1String(b.key))->translatedCaption()));
        EXPECT_FALSE(QFile::exists(ini())) << "nothing written";
        EXPECT_TRUE(window->tabs()->currentWidget()->isAncestorOf(window->field(QLatin1String(b.key))));
    }
}

TEST_F(PreferencesWindowTest, CancelWritesNothing)
{
    const auto window = open();
    for (const SettingKey &key : SettingKeys())
        window->setValue(QLatin1String(key.key), validValue(key, folder));
    window->show();
    window->reject();
    EXPECT_FALSE(QFile::exists(ini()));
    for (const QString &key : SecretSettingKeys())
        EXPECT_EQ(keyring->read(key).outcome, SecretStore::Outcome::Missing) << key.toStdString();
}

TEST_F(PreferencesWindowTest, AValueWithCommasSurvivesAndOtherKeysStay)
{
    const QString rules = QStringLiteral("MAP * ~NOTFOUND, EXCLUDE 127.0.0.1");
    writeIni("[browser]\nhost_resolver_rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\n[other]\nkept=1\n");
    {
        const auto window = open();
        EXPECT_EQ(window->value(QStringLiteral("browser/host_resolver_rules")), rules) << "as written by hand";
        window->setValue(QStringLiteral("pauses/end_ms"), QStringLiteral("5"));
        ASSERT_TRUE(window->save());
    }
    EXPECT_EQ(ReadSettingValues(ini()).value(QStringLiteral("browser/host_resolver_rules")), rules);
    EXPECT_EQ(ReadSettingValues(ini()).value(QStringLiteral("other/kept")), QStringLiteral("1"));
    {
        const auto window = open();
        window->setValue(QStringLiteral("browser/host_resolver_rules"), rules + QStringLiteral(", MAP a b"));
        ASSERT_TRUE(window->save());
    }
    EXPECT_EQ(Settings::load(ini()).hostResolverRules, rules + QStringLiteral(", MAP a b"));
    EXPECT_EQ(Settings::load(ini()).endPauseMs, 5);
}

TEST_F(PreferencesWindowTest, NoSecretIsInAnyFileAfterASave)
{
    const QString workingFolder = folder.file(QStringLiteral("work"));
    QStringList secrets;
    {
        const auto window = open();
        window->setValue(QStringLiteral("paths/working_folder"), workingFolder);
        for (const QString &key : SecretSettingKeys()) {
            secrets << validValue(*FindSettingKey(key), folder);
            window->setValue(key, secrets.constLast());
        }
        ASSERT_TRUE(window->save()) << messages.join(QLatin1Char('\n')).toStdString();
    }
    QDir().mkpath(workingFolder);
    int files = 0;
    for (const QString &root : {folder.path(), workingFolder}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            ++files;
            for (const QString &secret : std::as_const(secrets))
                EXPECT_FALSE(bytes.contains(secret.toUtf8())) << file.fileName().toStdString();
        }
    }
    EXPECT_GE(files, 1) << "the settings file was written";
    for (int i = 0; i < secrets.size(); ++i)
        EXPECT_EQ(PrivateSecretService::forThisProcess().lookup(SecretSettingKeys()[i]), secrets[i].toUtf8());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PreferencesWindowTest, ASecretTypedIntoTheFileIsOfferedToMoveIntoTheKeyring)
{
    writeIni("[ids]\nyoutube_api_key=typed-by-hand\n");
    {
        const auto window = open();
        EXPECT_TRUE(window->moveSecretsBox()->isVisibleTo(window.get()));
        EXPECT_TRUE(window->moveSecretsBox()->isChecked());
        EXPECT_TRUE(window->moveSecretsBox()->text().contains(QStringLiteral("ids/youtube_api_key")));
        EXPECT_EQ(window->value(QStringLiteral("ids/youtube_api_key")), QStringLiteral("typed-by-hand"));
        ASSERT_TRUE(window->save());
    }
    EXPECT_FALSE(iniBytes().contains("typed-by-hand"));
    EXPECT_EQ(PrivateSecretService::forThisProcess().lookup(QStringLiteral("ids/youtube_api_key")), QByteArray("typed-by-hand"));

    // Declined, it stays where the user typed it.
    writeIni("[ids]\nrakuten_access_key=keep-in-file\n");
    {
        const auto window = open();
        window->moveSecretsBox()->setChecked(false);
        ASSERT_TRUE(window->save());
    }
    EXPECT_TRUE(iniBytes().contains("keep-in-file"));
    EXPECT_EQ(keyring->read(QStringLiteral("ids/rakuten_access_key")).outcome, SecretStore::Outcome::Missing);
}

TEST_F(PreferencesWindowTest, RestoringATabsDefaultsRemovesItsKeysButKeepsSecrets)
{
    {
        const auto window = open();
        for (const SettingKey &key : SettingKeys())
            window->setValue(QLatin1String(key.key), validValue(key, folder));
        ASSERT_TRUE(window->save());
    }
    {
        const auto window = open();
        window->resetTab(SettingTab::Sources);
        for (const SettingKey &key : SettingKeys()) {
            const QString shown = window->value(QLatin1String(key.key));
            if (key.tab == SettingTab::Sources && !key.isSecret())
                EXPECT_EQ(shown, QString()) << key.key;
            else
                EXPECT_EQ(shown, validValue(key, folder)) << key.key;
        }
        ASSERT_TRUE(window->save());
    }
    const QHash<QString, QString> written = ReadSettingValues(ini());
    EXPECT_FALSE(written.contains(QStringLiteral("services/amazon_endpoint")));
    EXPECT_TRUE(written.contains(QStringLiteral("network/timeout_s")));
    EXPECT_EQ(keyring->read(QStringLiteral("ids/youtube_api_key")).outcome, SecretStore::Outcome::Found);
}

TEST_F(PreferencesWindowTest, WithoutAKeyringTheWindowSaysWhereTheSecretsGo)
{
    auto o = options();
    o.keyring = nullptr;
    o.passwordProtection = PasswordProtection(folder.file(QStringLiteral("config/password.key")));
    PreferencesWindow window(o);
    EXPECT_TRUE(window.keyringNotice()->isVisibleTo(&window));
    EXPECT_TRUE(window.keyringNotice()->text().contains(ini()));
    window.setValue(QStringLiteral("ids/youtube_api_key"), QStringLiteral("no-keyring-key"));
    ASSERT_TRUE(window.save());
    EXPECT_TRUE(iniBytes().contains("no-keyring-key"));
    EXPECT_EQ(fileMode(ini()), mode_t(0600));
    ASSERT_EQ(messages.size(), 1) << "told where the secret went";
    EXPECT_TRUE(messages[0].contains(ini()));
}

TEST_F(PreferencesWindowTest, TheLauncherAndTheEditorOpenOneWindowNotModal)
{
    Form2Options editorOptions;
    editorOptions.preferences = [this] { return options(); };
    editorOptions.settings = std::make_shared<SharedSettings>(Settings(), [] { return Settings(); });
    Form1 launcher(editorOptions);
    launcher.show();
    launcher.findChild<QAction *>(QStringLiteral("menuPreferences"))->trigger();
    auto *window = qobject_cast<PreferencesWindow *>(QApplication::activeModalWidget());
    EXPECT_EQ(window, nullptr) << "not modal";
    QList<PreferencesWindow *> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<PreferencesWindow *>(w); p && p->isVisible())
            open << p;
    }
    ASSERT_EQ(open.size(), 1);
    Form2 editor(editorOptions);
    editor.findChild<QAction *>(QStringLiteral("menuPreferences"))->trigger();
    int visible = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visible += qobject_cast<PreferencesWindow *>(w) && w->isVisible();
    EXPECT_EQ(visible, 1) << "the one window is raised";
    open[0]->close();
}

// The windows share the settings read at the start; a save in the preferences window is
// what their next command runs with, without a command reading the file itself.
TEST_F(PreferencesWindowTest, ASaveIsWhatTheWindowsNextCommandsRunWith)
{
    writeIni("[pauses]\nend_ms=2000\n");
    int reads = 0;
    Form2Options editorOptions;
    editorOptions.preferences = [this] { return options(); };
    editorOptions.settings = std::make_shared<SharedSettings>(Settings::load(ini()), [this, &reads] {
        ++reads;
        return Settings::load(ini());
    });
    editorOptions.showMessage = [this](QWidget *, const QString &text, QMessageBox::Icon) { messages << text; };
    Form2 editor(editorOptions);
    EXPECT_EQ(editorOptions.settings->current().endPauseMs, 2000);

    editor.findChild<QAction *>(QStringLiteral("menuPreferences"))->trigger();
    editor.findChild<QAction *>(QStringLiteral("menuPreferences"))->trigger(); // raised, not connected twice
    PreferencesWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<PreferencesWindow *>(w); p && p->isVisible())
            window = p;
    ASSERT_NE(window, nullptr);
    window->setValue(QStringLiteral("pauses/end_ms"), QStringLiteral("1234"));
    ASSERT_TRUE(window->save());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(editorOptions.settings->current().endPauseMs, 1234);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    window->close();
}

} // namespace
