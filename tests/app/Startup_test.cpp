// The built program started the way a user might start it by mistake.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) the program says so
// in one line and ends with status 1, instead of Qt aborting it.
TEST(Startup, WithoutADisplayTheProgramSaysSoAndEndsWithStatusOne)
{
    QProcess program;
    program.setProcessEnvironment(QProcessEnvironment());
    program.start(QStringLiteral(VELLUMAR_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed or aborted";
    EXPECT_EQ(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
    EXPECT_EQ(said.count(QLatin1Char('\n')), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("graphical display"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("vellumar autopost"))) << said.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

} // namespace
