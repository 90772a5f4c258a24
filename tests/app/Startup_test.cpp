// The built program started the way a user might start it by mistake.
#include "fakes/TempFolder.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Runs the program with only the given environment; returns what it wrote to stderr, and
// its exit code in code (-1 when it crashed, aborted or did not end).
QString runWithout(const QProcessEnvironment &env, int &code)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELLUMAR_BINARY), {});
    code = -1;
    if (!program.waitForStarted(30000) || !program.waitForFinished(60000))
        return program.errorString();
    if (program.exitStatus() == QProcess::NormalExit)
        code = program.exitCode();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    return QString::fromUtf8(program.readAllStandardError()).trimmed();
}

// Without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) the program says so
// in one line and ends with status 1, instead of Qt aborting it.
TEST(Startup, WithoutADisplayTheProgramSaysSoAndEndsWithStatusOne)
{
    int code = 0;
    const QString said = runWithout(QProcessEnvironment(), code); // an empty environment
    EXPECT_EQ(code, 1) << "the program crashed, aborted or ended otherwise";
    EXPECT_EQ(said.count(QLatin1Char('\n')), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("グラフィカルなディスプレイが必要です"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("vellumar autopost"))) << said.toStdString();

    // In English when the settings ask for it.
    vellumar::test::TempFolder config;
    QDir().mkpath(config.file("vellumar"));
    config.write("vellumar/vellumar.ini", "[ui]\nlanguage=en\n");
    QProcessEnvironment english;
    english.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const QString saidInEnglish = runWithout(english, code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(saidInEnglish.contains(QLatin1String("needs a graphical display"))) << saidInEnglish.toStdString();

    // A code page the system does not know aborted the program (status 134); now it is
    // named, in the settings' language, and the program ends with status 1.
    config.write("vellumar/vellumar.ini", "[ui]\nlanguage=en\n[text]\ncodepage=NO-SUCH-CODEPAGE\n");
    const QString saidOfTheCodePage = runWithout(english, code);
    EXPECT_EQ(code, 1) << saidOfTheCodePage.toStdString();
    EXPECT_TRUE(saidOfTheCodePage.contains(QLatin1String("\"text/codepage\""))) << saidOfTheCodePage.toStdString();
    EXPECT_TRUE(saidOfTheCodePage.contains(QLatin1String("NO-SUCH-CODEPAGE"))) << saidOfTheCodePage.toStdString();
}

} // namespace
