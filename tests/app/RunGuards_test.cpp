// What a start of the built program guards, run as a user would run it: --help and
// --version leave the working folder alone; a shared working folder is refused and one
// that others may read is used with a warning, neither changed; no file is written
// through a link; the lock is private; an address's user part is shown nowhere; the
// process refuses core dumps; a run killed with its browser leaves a profile that the
// next start removes.
#include "fakes/FakeSite.h"
#include "fakes/ProgramRun.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellumar::test;

namespace {

QByteArray rows(const QString &url, int count = 1)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += QStringLiteral("taro,pw-secret,%1,blog,Title %2,News,body,,3\r\n").arg(url).arg(i).toUtf8();
    return out;
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

TEST(RunGuards, HelpAndVersionLeaveTheWorkingFolderAlone)
{
    for (const char *option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        ProgramSandbox sandbox;
        ::chmod(native(sandbox.workingFolder()).constData(), 0755);
        const ProgramResult r = sandbox.run({QLatin1String(option)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(fileMode(sandbox.workingFolder()), 0755u) << "the folder's mode was changed";
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

        ProgramSandbox missing;
        const QString folder = missing.root() + QStringLiteral("/not-yet");
        missing.set(QStringLiteral("paths/working_folder"), folder);
        EXPECT_EQ(missing.run({QLatin1String(option)}).exitCode, 0);
        EXPECT_FALSE(QFile::exists(folder)) << "made by " << option;
    }
}

TEST(RunGuards, ASharedWorkingFolderIsRefusedAndOneOthersMayReadIsUsedWithAWarning)
{
    {
        ProgramSandbox sandbox; // paths/working_folder=/tmp, as it were
        sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(QStringLiteral("http://127.0.0.1:9/xmlrpc.php")));
        ::chmod(native(sandbox.workingFolder()).constData(), 01777);
        const ProgramResult r = sandbox.run({"autopost"});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(sandbox.workingFolder())) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("paths/working_folder"))) << r.err.toStdString();
        EXPECT_EQ(fileMode(sandbox.workingFolder()), 01777u);
        EXPECT_FALSE(QFile::exists(sandbox.workingFile(QStringLiteral("autopost.jsonl"))));

        // The windows say it on stderr as well as in a message box, and open no editor.
        QProcess windows;
        QProcessEnvironment env = sandbox.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        windows.setProcessEnvironment(env);
        windows.start(QStringLiteral(VELLUMAR_BINARY), {});
        ASSERT_TRUE(windows.waitForStarted(30000));
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (!said.contains("paths/working_folder") && clock.elapsed() < 30000) {
            windows.waitForReadyRead(200);
            said += windows.readAllStandardError();
        }
        windows.kill();
        windows.waitForFinished(5000);
        EXPECT_TRUE(said.contains(native(sandbox.workingFolder()))) << said.toStdString();
        EXPECT_EQ(fileMode(sandbox.workingFolder()), 01777u);
    }
    {
        ProgramSandbox sandbox;
        sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(QStringLiteral("http://127.0.0.1:9/xmlrpc.php")));
        ::chmod(native(sandbox.workingFolder()).constData(), 0755);
        const ProgramResult r = sandbox.run({"autopost", "--dry-run"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList warnings = r.err.split(QLatin1Char('\n')).filter(QLatin1String("can be read by other users"));
        ASSERT_EQ(warnings.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(warnings.first().contains(sandbox.workingFolder())) << r.err.toStdString();
        EXPECT_EQ(fileMode(sandbox.workingFolder()), 0755u);
    }
}

TEST(RunGuards, TheJournalIsNeverWrittenThroughALinkAndTheLockIsPrivate)
{
    const mode_t oldMask = ::umask(022); // the program inherits the usual mask
    ProgramSandbox sandbox;
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(QStringLiteral("http://127.0.0.1:9/xmlrpc.php")));
    const QString target = sandbox.root() + QStringLiteral("/elsewhere.jsonl");
    ASSERT_EQ(::symlink(native(target).constData(), native(sandbox.workingFile(QStringLiteral("autopost.jsonl"))).constData()), 0);
    const ProgramResult linked = sandbox.run({"autopost"});
    EXPECT_EQ(linked.exitCode, 1) << linked.err.toStdString();
    EXPECT_TRUE(linked.err.contains(sandbox.workingFile(QStringLiteral("autopost.jsonl")))) << linked.err.toStdString();
    EXPECT_TRUE(linked.err.contains(QLatin1String("symbolic link"))) << linked.err.toStdString();
    EXPECT_FALSE(QFile::exists(target)) << "written through the link";
    EXPECT_EQ(fileMode(sandbox.workingFile(QStringLiteral("autopost.lock"))), 0600u);

    QFile::remove(sandbox.workingFile(QStringLiteral("autopost.jsonl")));
    EXPECT_EQ(sandbox.run({"autopost"}).exitCode, 1); // the row's blog is down
    EXPECT_EQ(fileMode(sandbox.workingFile(QStringLiteral("autopost.jsonl"))), 0600u);
    EXPECT_EQ(fileMode(sandbox.workingFile(QStringLiteral("autopost.lock"))), 0600u);
    ::umask(oldMask);
}

TEST(RunGuards, AnAddresssUserPartIsShownNowhere)
{
    ProgramSandbox sandbox;
    // A REST row writes its requests to xxx.txt; an XML-RPC row fails naming its address.
    const QString rest = QStringLiteral("http://taro:url-secret@127.0.0.1:9/wp-json/");
    const QString xmlRpc = QStringLiteral("http://taro:url-secret@127.0.0.1:9/xmlrpc.php");
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(rest) + rows(xmlRpc));
    const ProgramResult dry = sandbox.run({"autopost", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QLatin1String("url: http://127.0.0.1:9/wp-json/"))) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QLatin1String("url: http://127.0.0.1:9/xmlrpc.php"))) << dry.out.toStdString();
    const ProgramResult run = sandbox.run({"autopost"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("127.0.0.1:9"))) << run.err.toStdString();
    const QByteArray dump = sandbox.readWorkingFile(QStringLiteral("xxx.txt"));
    EXPECT_TRUE(dump.contains("http://127.0.0.1:9/wp-json/")) << dump.toStdString();
    for (const QByteArray &text : {dry.out.toUtf8(), dry.err.toUtf8(), run.out.toUtf8(), run.err.toUtf8(), dump,
                                   sandbox.readWorkingFile(QStringLiteral("autopost.jsonl"))})
        EXPECT_FALSE(text.contains("url-secret")) << text.toStdString();
}

// Whether the process is marked as one that leaves no core and whose memory no other
// process of its user may read: /proc then gives its files to root, and its core limit
// is 0. Waits up to 20 s for the mark (the process sets it early in its start).
bool refusesCoreDumps(qint64 pid, QString &seen)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        struct stat info {};
        const bool rootOwned = ::stat(native(QStringLiteral("/proc/%1/status").arg(pid)).constData(), &info) == 0
            && info.st_uid == 0;
        QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
        seen.clear();
        if (limits.open(QIODevice::ReadOnly))
            seen = QString::fromLatin1(limits.readAll()).split(QLatin1Char('\n')).filter(QLatin1String("core file")).value(0);
        if (rootOwned && seen.simplified() == QLatin1String("Max core file size 0 0 bytes"))
            return true;
        QThread::msleep(50);
    }
    seen += QStringLiteral(" (owner of /proc/%1/status is not root)").arg(pid);
    return false;
}

TEST(RunGuards, TheWindowsAndTheAutoPosterRefuseCoreDumps)
{
    ProgramSandbox sandbox;
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(QStringLiteral("http://127.0.0.1:9/xmlrpc.php"), 2));
    // A process of root's is root's in /proc anyway: as root, the program runs as nobody.
    const bool asNobody = ::geteuid() == 0;
    if (asNobody) {
        QDirIterator all(sandbox.root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        ::chown(native(sandbox.root()).constData(), 65534, 65534);
        while (all.hasNext())
            ::chown(native(all.next()).constData(), 65534, 65534);
    }
    const std::pair<const char *, QStringList> runs[] = {
        {"autopost", {"autopost", "--interval", "60"}}, // waits between its two rows
        {"windows", {}},
    };
    for (const auto &[what, arguments] : runs) {
        SCOPED_TRACE(what);
        QProcess process;
        QProcessEnvironment env = sandbox.environment();
        if (arguments.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(sandbox.root());
        if (asNobody)
            process.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(125);
            });
        process.start(QStringLiteral(VELLUMAR_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
        QString seen;
        EXPECT_TRUE(refusesCoreDumps(process.processId(), seen)) << seen.toStdString();
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        EXPECT_NE(process.exitCode(), 125) << "could not run as nobody";
    }
}

// The processes whose command line holds text.
QStringList processesNaming(const QString &text)
{
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid.toLongLong() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(native(text)))
            found << pid;
    }
    return found;
}

TEST(RunGuards, AProfileLeftByARunKilledWithItsBrowserIsRemovedAtTheNextStart)
{
    // A JUGEM login page that takes long to come: the browser is up when the run is killed.
    PageSite site;
    site.setPage("/login", Page(QStringLiteral("login"), QStringLiteral("<form name=\"login_form\"></form>")), 60000);
    ProgramSandbox sandbox;
    sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(site.url("/login") + QStringLiteral("#jugem")));
    TempFolder tmp;
    QProcessEnvironment env = sandbox.environment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    const auto profiles = [&tmp] {
        return QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral("vellumar-browser-"));
    };

    QProcess killed;
    killed.setProcessEnvironment(env);
    killed.start(QStringLiteral(VELLUMAR_BINARY), {QStringLiteral("autopost")});
    ASSERT_TRUE(killed.waitForStarted(30000));
    QElapsedTimer clock;
    clock.start();
    while (site.count("/login") == 0 && clock.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_EQ(profiles().size(), 1) << "no browser started";
    EXPECT_TRUE(profiles().first().startsWith(QStringLiteral("vellumar-browser-%1-").arg(killed.processId())))
        << profiles().first().toStdString();
    const QString profile = tmp.file(profiles().first());
    killed.kill(); // SIGKILL: nothing of the program runs after it
    killed.waitForFinished(10000);
    // Its browser ends on its own once the program's end has closed its pipe.
    clock.restart();
    while (!processesNaming(profile).isEmpty() && clock.elapsed() < 30000)
        QThread::msleep(100);
    EXPECT_TRUE(processesNaming(profile).isEmpty()) << "the browser outlived the program";
    ASSERT_EQ(profiles().size(), 1) << "the killed run left no profile to remove";

    QProcess next;
    next.setProcessEnvironment(env);
    next.start(QStringLiteral(VELLUMAR_BINARY), {QStringLiteral("autopost"), QStringLiteral("--dry-run")});
    ASSERT_TRUE(next.waitForFinished(120000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_TRUE(profiles().isEmpty()) << profiles().join(' ').toStdString();
}

} // namespace
