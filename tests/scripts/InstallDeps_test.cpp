// scripts/install-deps.sh with the package tools replaced by small fakes on PATH (no
// package is installed, nothing runs as root): apt waits for the dpkg lock, and a lock
// that stays held ends the script with a message saying so. And every program that the
// tests, benchmarks and scripts start is in a table with its Debian package, which the
// script installs (a fresh machine has nothing else).
#include "fakes/TempFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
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
    // Runs the script in a mode (run, bench, or all when empty); returns its exit code
    // and puts its stderr into said.
    int run(QString &said, const QString &mode = QStringLiteral("run")) const
    {
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/usr/bin:/bin"));
        script.setProcessEnvironment(env);
        QStringList arguments{QStringLiteral(VELLUMAR_SOURCE_DIR "/scripts/install-deps.sh")};
        if (!mode.isEmpty())
            arguments << mode;
        script.start(QStringLiteral("bash"), arguments);
        if (!script.waitForFinished(60000))
            return -1;
        said = QString::fromLocal8Bit(script.readAllStandardError());
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }
    QStringList aptCalls() const
    {
        return QString::fromUtf8(bin.read(QStringLiteral("apt-calls"))).split('\n', Qt::SkipEmptyParts);
    }
    // The packages the script asked apt-get to install (every package counts as missing).
    QSet<QString> installedPackages(const QString &mode) const
    {
        QString said;
        if (run(said, mode) != 0)
            return {};
        QSet<QString> packages;
        for (const QString &call : aptCalls()) {
            const QStringList words = call.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.value(0) != QLatin1String("install"))
                continue;
            for (qsizetype i = 1; i < words.size(); ++i) {
                if (words[i] == QLatin1String("-o"))
                    ++i; // -o takes an option
                else if (!words[i].startsWith(QLatin1Char('-')))
                    packages.insert(words[i]);
            }
        }
        return packages;
    }
};

// Every program the tests, the benchmarks and the scripts start, and the Debian package
// that holds it. mode: the install-deps.sh mode that installs the package ("all" for
// scripts/test.sh, "bench" for scripts/bench.sh), or nullptr for an Essential package,
// which every Debian has.
struct Tool {
    const char *program;
    const char *package;
    const char *mode;
};
constexpr Tool kTools[] = {
    {"bash", "bash", nullptr},
    {"dpkg-query", "dpkg", nullptr},                           // this test
    {"chromium", "chromium", "all"},                           // the browser, found on PATH
    {"cmake", "cmake", "all"},                                 // the builds
    {"git", "git", "all"},
    {"clang++", "clang", "all"},                               // the sanitizer and fuzzing builds
    {"lupdate", "qt6-l10n-tools", "all"},                      // Translations_test
    {"dbus-daemon", "dbus", "all"},                            // the keyring tests' private session bus
    {"gnome-keyring-daemon", "gnome-keyring", "all"},          // their Secret Service
    {"secret-tool", "libsecret-tools", "all"},                 // reads the keyring past the program
    {"man", "man-db", "all"},                                  // Install_test
    {"desktop-file-validate", "desktop-file-utils", "all"},    // Install_test
    {"pgrep", "procps", "all"},                                // no browser is left behind
    {"Xvfb", "xvfb", "all"},                                   // the visible-browser test
    {"mariadbd", "mariadb-server-core", "all"},                // scripts/wordpress/start.sh
    {"mariadb-install-db", "mariadb-server-core", "all"},
    {"mariadb", "mariadb-client", "all"},
    {"php", "php-cli", "all"},
    {"node", "nodejs", "bench"},                               // the Playwright reference
    {"curl", "curl", "bench"},                                 // the curl reference
    {"xvfb-run", "xvfb", "bench"},                             // the editor start
    {"xauth", "xauth", "bench"},                               // xvfb-run starts it
};
// Programs started that install-deps.sh rightly leaves out, and why.
constexpr const char *kNotInstalled[] = {
    "sudo",        // the way to root when not root; install-deps and install.sh ask for it when missing
    "npm",         // bench: added to the install only when Node.js comes without its own npm
    "debootstrap", // check-fresh-root.sh, run on the machine that makes the fresh root
    "import",      // ImageMagick, for screenshots only when VELLUMAR_SCREENSHOT_DIR is set
};

bool listed(const QString &program)
{
    for (const Tool &tool : kTools)
        if (program == QLatin1String(tool.program))
            return true;
    for (const char *name : kNotInstalled)
        if (program == QLatin1String(name))
            return true;
    return false;
}

// The programs the sources start by a literal name: QProcess's start, execute and
// setProgram and the tests' runTool (with its arguments in one list or not); findExecutable; a shell's `command -v NAME` and
// `for tool in NAME...`; CMake's COMMAND NAME. Each with the file that names it.
QMap<QString, QString> programsStarted()
{
    static const QRegularExpression cpp(QStringLiteral(
        "(?:\\.start|::execute|startDetached|setProgram|findExecutable|runTool)\\(\\s*\\{?\\s*QStringLiteral\\(\"([^\"/\\s]+)\"\\)"));
    static const QRegularExpression shell(QStringLiteral("command -v ([A-Za-z][\\w.+-]*)|for tool in ([^;]+); do"));
    static const QRegularExpression cmake(QStringLiteral("COMMAND ([A-Za-z][\\w.+-]*)"));
    QMap<QString, QString> found;
    for (const char *folder : {"tests", "bench", "fuzz", "scripts", "data", "src"}) {
        QDirIterator files(QStringLiteral(VELLUMAR_SOURCE_DIR "/") + QLatin1String(folder), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/node_modules/")) || path.contains(QLatin1String("/corpus/")))
                continue;
            const QRegularExpression *pattern = nullptr;
            if (path.endsWith(QLatin1String(".cpp")) || path.endsWith(QLatin1String(".h")))
                pattern = &cpp;
            else if (path.endsWith(QLatin1String(".sh")))
                pattern = &shell;
            else if (path.endsWith(QLatin1String("CMakeLists.txt")))
                pattern = &cmake;
            else
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (auto match = pattern->globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
                const QRegularExpressionMatch m = match.next();
                for (const QString &name : (m.captured(1) + QLatin1Char(' ') + m.captured(2)).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    found.insert(name, path.mid(qstrlen(VELLUMAR_SOURCE_DIR) + 1));
            }
        }
    }
    return found;
}

// The package that holds an installed file (dpkg knows /bin/bash, not /usr/bin/bash, on
// a merged /usr); empty when none does.
QString owningPackage(const QString &file)
{
    for (QString path : {file, file.startsWith(QLatin1String("/usr/")) ? file.mid(4) : QString()}) {
        if (path.isEmpty())
            continue;
        QProcess dpkg;
        dpkg.start(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), path});
        if (dpkg.waitForFinished(30000) && dpkg.exitCode() == 0)
            return QString::fromUtf8(dpkg.readAllStandardOutput()).section(QLatin1Char(':'), 0, 0).trimmed();
    }
    return {};
}

QString packageField(const QString &package, const char *field)
{
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${%1}").arg(QLatin1String(field)), package});
    return dpkg.waitForFinished(30000) && dpkg.exitCode() == 0 ? QString::fromUtf8(dpkg.readAllStandardOutput()) : QString();
}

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

TEST(InstallDeps, EveryProgramTheSourcesStartIsInTheTable)
{
    const QMap<QString, QString> started = programsStarted();
    // The scan sees what the table was made from: a scan that finds nothing checks nothing.
    for (const char *known : {"man", "pgrep", "Xvfb", "mariadbd", "node", "bash"})
        EXPECT_TRUE(started.contains(QLatin1String(known))) << known;
    for (auto it = started.begin(); it != started.end(); ++it)
        EXPECT_TRUE(listed(it.key())) << it.key().toStdString() << " (started in " << it.value().toStdString()
                                      << ") is missing from kTools, with its Debian package";
}

TEST(InstallDeps, TheScriptInstallsThePackageOfEveryProgramTheTestsStart)
{
    FakeTools tools(0, "");
    const QSet<QString> forTests = tools.installedPackages(QString());
    const QSet<QString> forBench = FakeTools(0, "").installedPackages(QStringLiteral("bench"));
    ASSERT_FALSE(forTests.isEmpty());
    ASSERT_FALSE(forBench.isEmpty());
    for (const Tool &tool : kTools) {
        SCOPED_TRACE(tool.program);
        if (!tool.mode)
            continue; // Essential; checked against dpkg below
        const QSet<QString> &packages = QLatin1String(tool.mode) == QLatin1String("bench") ? forBench : forTests;
        EXPECT_TRUE(packages.contains(QLatin1String(tool.package))) << tool.package << " is not installed by mode " << tool.mode;
    }
}

// On this machine: each program that is installed comes from the package the table names
// (or, for a package that only depends on another, such as php-cli, from that one), and a
// package taken as Essential is.
TEST(InstallDeps, EachProgramComesFromTheNamedPackage)
{
    int checked = 0;
    for (const Tool &tool : kTools) {
        SCOPED_TRACE(tool.program);
        const QString package = QLatin1String(tool.package);
        if (!tool.mode) {
            EXPECT_EQ(packageField(package, "Essential"), QStringLiteral("yes"));
        }
        const QString found = QStandardPaths::findExecutable(QLatin1String(tool.program),
                                                             {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"),
                                                              QStringLiteral("/bin"), QStringLiteral("/sbin")});
        if (found.isEmpty())
            continue; // not installed here (a bench tool on a test machine, say)
        const QString owner = owningPackage(QFileInfo(found).canonicalFilePath());
        const QStringList depends = packageField(package, "Depends").split(QRegularExpression(QStringLiteral("[,|]\\s*")));
        const bool throughDependency = std::any_of(depends.begin(), depends.end(), [&](const QString &d) {
            return d.section(QLatin1Char(' '), 0, 0) == owner;
        });
        EXPECT_TRUE(owner == package || throughDependency) << found.toStdString() << " belongs to " << owner.toStdString();
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "none of the programs is installed here";
}

} // namespace
