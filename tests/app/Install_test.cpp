// `cmake --install` of this build into a temporary DESTDIR: the program, a desktop entry
// that desktop-file-validate accepts, the drawn icon in the hicolor theme, and man pages in
// Japanese and English that man renders, covering the windows, autopost, the exit statuses,
// the files and every setting of the README's table, with a cron line that names the
// installed program. And the README's cron and systemd examples name where its install
// command puts the program.
#include "fakes/QtPrinters.h"
#include "fakes/TempFolder.h"

#include <QFileInfo>
#include <QFile>
#include <QtEndian>
#include <QProcess>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace vellumar::test;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        destDir = new TempFolder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), destDir->path());
        installed = new ToolRun(runTool(QStringLiteral(VELLUMAR_CMAKE),
                                {QStringLiteral("--install"), QStringLiteral(VELLUMAR_BUILD_DIR),
                                 QStringLiteral("--prefix"), QStringLiteral("/usr")},
                                env));
    }
    static void TearDownTestSuite()
    {
        delete installed;
        delete destDir;
    }
    void SetUp() override { ASSERT_EQ(installed->exitCode, 0) << installed->output.toStdString(); }
    static QString path(const char *below) { return destDir->path() + QLatin1String(below); }

    static inline TempFolder *destDir = nullptr;
    static inline ToolRun *installed = nullptr;
};

TEST_F(Install, TheProgramRunsFromWhereItWasInstalled)
{
    const QFileInfo program(path("/usr/bin/vellumar"));
    ASSERT_TRUE(program.isExecutable());
    const ToolRun version = runTool(program.filePath(), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.startsWith(QLatin1String("vellumar 1."))) << version.output.toStdString();
}

TEST_F(Install, TheDesktopEntryIsValidAndNamesTheProgram)
{
    const QString entry = path("/usr/share/applications/vellumar.desktop");
    const ToolRun validate = runTool(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.trimmed().isEmpty()) << validate.output.toStdString(); // not even a hint

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QString> keys; // of the one group, [Desktop Entry]
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    EXPECT_EQ(keys.value("Name"), QStringLiteral("Vellumar"));
    EXPECT_EQ(keys.value("Exec"), QStringLiteral("vellumar"));
    EXPECT_EQ(keys.value("Icon"), QStringLiteral("vellumar"));
    EXPECT_EQ(keys.value("Categories"), QStringLiteral("Network;"));
    EXPECT_FALSE(keys.value("Name[ja]").isEmpty());
}

TEST_F(Install, TheIconIsInEveryHicolorSize)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QFile icon(destDir->path() + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/vellumar.png").arg(size));
        ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
        const QByteArray png = icon.readAll();
        // A PNG whose header (IHDR) gives the size, with an alpha channel (colour type 6).
        ASSERT_GT(png.size(), 33);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), quint32(size));
        EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 20), quint32(size));
        EXPECT_EQ(png.at(25), 6);
    }
}

// The keys of the README's settings table: its rows begin "| `group/key` |", or
// "| `group/key`, `group/other` |" for keys explained together.
QStringList readmeSettingsKeys()
{
    QFile readme(QStringLiteral(VELLUMAR_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    static const QRegularExpression row(QStringLiteral("^\\| (`[a-z_]+/[a-z_]+`(?:, `[a-z_]+/[a-z_]+`)*) \\|"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression key(QStringLiteral("`([a-z_]+/[a-z_]+)`"));
    for (auto rows = row.globalMatch(QString::fromUtf8(readme.readAll())); rows.hasNext();) {
        for (auto keysOfRow = key.globalMatch(rows.next().captured(1)); keysOfRow.hasNext();)
            keys << keysOfRow.next().captured(1);
    }
    return keys;
}

struct ManPage {
    const char *language;      // man -L, or empty for the default page
    const char *ownHeading;    // a heading of this language's page
    const char *otherHeading;  // the same heading of the other language's page
};

TEST_F(Install, TheManPagesRenderInJapaneseAndEnglishAndHoldTheSettingsAndFiles)
{
    const QStringList settingsKeys = readmeSettingsKeys();
    ASSERT_GT(settingsKeys.size(), 20) << "the README's settings table was not found";
    // The default page is Japanese, as the program is whatever the locale; -L en gives English.
    for (const ManPage &page : {ManPage{"", "終了ステータス", "EXIT STATUS"}, ManPage{"ja", "終了ステータス", "EXIT STATUS"},
                                ManPage{"en", "EXIT STATUS", "終了ステータス"}}) {
        SCOPED_TRACE(page.language);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("MANPATH"), path("/usr/share/man")); // -M would skip the language folders
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        env.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
        QStringList arguments{QStringLiteral("--warnings")};
        if (*page.language)
            arguments << QStringLiteral("-L") << QString::fromLatin1(page.language);
        const ToolRun man = runTool(QStringLiteral("man"), arguments << QStringLiteral("vellumar"), env);
        ASSERT_EQ(man.exitCode, 0) << man.output.toStdString();
        EXPECT_FALSE(man.output.contains(QLatin1String("warning"))) << man.output.toStdString();
        EXPECT_TRUE(man.output.contains(QString::fromUtf8(page.ownHeading)));
        EXPECT_FALSE(man.output.contains(QString::fromUtf8(page.otherHeading)));
        for (const char *text : {"vellumar autopost", "--dry-run", "--rows", "--again", "--interval", "130", "vellumar.ini",
                                 "password.key", "autopost.jsonl", "wp.csv", "catelist.txt", "自動投稿実行"}) {
            EXPECT_TRUE(man.output.contains(QString::fromUtf8(text))) << text;
        }
        for (const QString &key : settingsKeys)
            EXPECT_TRUE(man.output.contains(key)) << key.toStdString();
        EXPECT_FALSE(man.output.contains(QLatin1String("README"))) << "no README is installed";
        // cron's PATH is /usr/bin:/bin: the example names the installed program by its whole path.
        EXPECT_TRUE(man.output.contains(QLatin1String("0 7 * * * /usr/bin/vellumar autopost")))
            << man.output.toStdString();
        EXPECT_TRUE(man.output.contains(QLatin1String("ExecStart=/usr/bin/vellumar autopost")));
    }
}

// The man pages' settings are the README's: no key the README does not have.
TEST_F(Install, TheManPagesNameNoSettingTheReadmeLacks)
{
    const QStringList settingsKeys = readmeSettingsKeys();
    for (const char *page : {"/usr/share/man/man1/vellumar.1", "/usr/share/man/en/man1/vellumar.1"}) {
        SCOPED_TRACE(page);
        QFile file(path(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each setting is an entry of its own: ".TP", then ".B group/key".
        static const QRegularExpression entry(QStringLiteral("^\\.TP\n\\.B ([a-z]+/[a-z_]+)$"), QRegularExpression::MultilineOption);
        QSet<QString> seen;
        for (auto match = entry.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
            const QString key = match.next().captured(1);
            EXPECT_TRUE(settingsKeys.contains(key)) << key.toStdString();
            EXPECT_FALSE(seen.contains(key)) << key.toStdString() << " twice";
            seen.insert(key);
        }
        EXPECT_EQ(seen.size(), settingsKeys.size());
    }
}

// The README installs with scripts/install.sh under its default prefix; its cron and
// systemd examples must name the program there (cron's PATH is /usr/bin:/bin).
TEST(InstallReadme, TheCronAndSystemdExamplesNameTheInstalledProgram)
{
    QFile script(QStringLiteral(VELLUMAR_SOURCE_DIR "/scripts/install.sh"));
    QFile readme(QStringLiteral(VELLUMAR_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch defaultPrefix =
        QRegularExpression(QStringLiteral("^prefix=\\$\\{1:-([^}]+)\\}$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(script.readAll()));
    ASSERT_TRUE(defaultPrefix.hasMatch());
    const QString program = defaultPrefix.captured(1) + QStringLiteral("/bin/vellumar");
    const QString text = QString::fromUtf8(readme.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\n    bash scripts/install.sh\n")));
    const QRegularExpression cron(QStringLiteral("^    0 7 \\* \\* \\* (\\S+) autopost "), QRegularExpression::MultilineOption);
    const QRegularExpression service(QStringLiteral("^    ExecStart=(\\S+) autopost$"), QRegularExpression::MultilineOption);
    for (const QRegularExpression &line : {cron, service}) {
        SCOPED_TRACE(line.pattern().toStdString());
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1), program);
    }
}

} // namespace
