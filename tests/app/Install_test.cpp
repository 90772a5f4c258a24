// `cmake --install` of this build into a temporary DESTDIR: the program, a desktop entry
// that desktop-file-validate accepts, the drawn icon in the hicolor theme, and a man page
// that man renders, covering the windows, autopost, the settings file, the working folder
// and the exit statuses.
#include "fakes/TempFolder.h"

#include <QFileInfo>
#include <QFile>
#include <QtEndian>
#include <QProcess>
#include <QMap>
#include <gtest/gtest.h>

using namespace vellumar::test;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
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
        installed = new ToolRun(run(QStringLiteral(VELLUMAR_CMAKE),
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
    const ToolRun version = run(program.filePath(), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.startsWith(QLatin1String("vellumar 1."))) << version.output.toStdString();
}

TEST_F(Install, TheDesktopEntryIsValidAndNamesTheProgram)
{
    const QString entry = path("/usr/share/applications/vellumar.desktop");
    const ToolRun validate = run(QStringLiteral("desktop-file-validate"), {entry});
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

TEST_F(Install, TheManPageRendersAndCoversTheCommandsFilesAndExitStatuses)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("100"));
    env.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
    const ToolRun man = run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                               path("/usr/share/man/man1/vellumar.1")},
                        env);
    EXPECT_EQ(man.exitCode, 0) << man.output.toStdString();
    EXPECT_FALSE(man.output.contains(QLatin1String("warning"))) << man.output.toStdString();
    for (const char *text : {"vellumar autopost", "--dry-run", "--rows", "--again", "--interval", "EXIT STATUS", "130",
                             "vellumar.ini", "working folder", "autopost.jsonl", "wp.csv", "自動投稿実行"}) {
        EXPECT_TRUE(man.output.contains(QString::fromUtf8(text))) << text;
    }
}

} // namespace
