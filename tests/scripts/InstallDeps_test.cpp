// scripts/install-deps.sh with the package tools replaced by small fakes on PATH (no
// package is installed, nothing runs as root): apt waits for the dpkg lock, and a lock
// that stays held ends the script with a message saying so.
#include "fakes/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct FakeTools {
    vellumar::test::TempFolder bin;

    // aptStatus and aptError: what the fake apt-get ends with and writes to stderr.
    FakeTools(int aptStatus, const QByteArray &aptError)
    {
        tool("id", "echo 1000");
        tool("dpkg-query", "echo 'deinstall ok config-files'"); // every package missing
        tool("sudo", "exec \"$@\"");
        tool("apt-get", "echo \"$*\" >>\"" + bin.file("apt-calls").toUtf8() + "\"\nprintf '%s\\n' '" + aptError
                            + "' >&2\nexit " + QByteArray::number(aptStatus));
    }
    void tool(const char *name, const QByteArray &body)
    {
        bin.writeScript(QString::fromLatin1(name), "#!/bin/bash\n" + body + "\n");
    }
    // Runs the script; returns its exit code and puts its stderr into said.
    int run(QString &said) const
    {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/usr/bin:/bin"));
        script.setProcessEnvironment(env);
        script.start(QStringLiteral("bash"), {QStringLiteral(VELLUMAR_SOURCE_DIR "/scripts/install-deps.sh"), QStringLiteral("run")});
        if (!script.waitForFinished(60000))
            return -1;
        said = QString::fromLocal8Bit(script.readAllStandardError());
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }
    QStringList aptCalls() const
    {
        return QString::fromUtf8(bin.read(QStringLiteral("apt-calls"))).split('\n', Qt::SkipEmptyParts);
    }
};

TEST(InstallDeps, AptWaitsForTheLockAndAHeldLockIsNamed)
{
    {
        FakeTools tools(0, "");
        QString said;
        EXPECT_EQ(tools.run(said), 0) << said.toStdString();
        const QStringList calls = tools.aptCalls();
        ASSERT_EQ(calls.size(), 2);
        EXPECT_TRUE(calls[0].startsWith("update")) << calls[0].toStdString();
        EXPECT_TRUE(calls[1].startsWith("install")) << calls[1].toStdString();
        for (const QString &call : calls)
            EXPECT_TRUE(call.contains("-o DPkg::Lock::Timeout=600")) << call.toStdString();
    }
    {
        FakeTools tools(100, "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)");
        QString said;
        EXPECT_NE(tools.run(said), 0);
        EXPECT_TRUE(said.contains("held the dpkg lock for 10 minutes")) << said.toStdString();
        EXPECT_EQ(tools.aptCalls().size(), 1) << "the script went on after the lock was not had";
    }
    {
        FakeTools tools(100, "E: Unable to locate package chromium");
        QString said;
        EXPECT_NE(tools.run(said), 0);
        EXPECT_FALSE(said.contains("dpkg lock")) << said.toStdString();
    }
}

} // namespace
