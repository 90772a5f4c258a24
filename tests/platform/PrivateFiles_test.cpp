// The working folder's check at start, working files that are never written through a
// symbolic link, and the auto-poster's lock file.
#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LockFile.h"
#include "platform/PrivateFiles.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vellumar;
using vellumar::test::errorOf;

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// The folder's check, and the folder's mode after it (a check never changes one).
struct FolderCase {
    const char *what;
    std::function<QString(const test::TempFolder &)> make; // returns the path to check
    enum { Used, Warned, Refused } outcome;
    const char *refusal; // part of the refusal's message
    QString modeOf;      // the folder whose mode must stay as it was (empty: the path)
};

QString folderWithMode(const test::TempFolder &temp, const char *name, mode_t mode)
{
    const QString path = temp.file(QLatin1String(name));
    QDir().mkdir(path);
    ::chmod(native(path).constData(), mode);
    return path;
}

TEST(PrepareWorkingFolder, UsesTheUsersOwnFolderAndRefusesOneOthersMayWriteIn)
{
    const std::vector<FolderCase> cases{
        {"missing (made 0700, with its parent)", [](const test::TempFolder &t) { return t.file("a/b"); },
         FolderCase::Used, "", {}},
        {"private", [](const test::TempFolder &t) { return folderWithMode(t, "p", 0700); }, FolderCase::Used, "", {}},
        {"readable by others", [](const test::TempFolder &t) { return folderWithMode(t, "r", 0755); },
         FolderCase::Warned, "", {}},
        {"readable by the group", [](const test::TempFolder &t) { return folderWithMode(t, "g", 0750); },
         FolderCase::Warned, "", {}},
        {"writable by the group", [](const test::TempFolder &t) { return folderWithMode(t, "gw", 0770); },
         FolderCase::Refused, "0770", {}},
        {"writable by everyone", [](const test::TempFolder &t) { return folderWithMode(t, "w", 0777); },
         FolderCase::Refused, "0777", {}},
        {"shared like /tmp (sticky, world-writable)",
         [](const test::TempFolder &t) { return folderWithMode(t, "tmp", 01777); }, FolderCase::Refused, "1777", {}},
        {"a link to a shared folder",
         [](const test::TempFolder &t) {
             folderWithMode(t, "shared", 01777);
             ::symlink(native(t.file("shared")).constData(), native(t.file("link")).constData());
             return t.file("link");
         },
         FolderCase::Refused, "1777", QStringLiteral("shared")},
        {"a link to a folder of one's own",
         [](const test::TempFolder &t) {
             folderWithMode(t, "mine", 0700);
             ::symlink(native(t.file("mine")).constData(), native(t.file("link")).constData());
             return t.file("link");
         },
         FolderCase::Used, "", QStringLiteral("mine")},
        {"a file", [](const test::TempFolder &t) { t.write("f", "x"); return t.file("f"); }, FolderCase::Refused,
         "not a folder", {}},
    };
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        const QString path = c.make(temp);
        const QString watched = c.modeOf.isEmpty() ? path : temp.file(c.modeOf);
        const mode_t before = test::fileMode(watched);
        try {
            const QString warning = PrepareWorkingFolder(path);
            EXPECT_NE(c.outcome, FolderCase::Refused);
            EXPECT_EQ(warning.isEmpty(), c.outcome == FolderCase::Used) << warning.toStdString();
            if (!warning.isEmpty()) {
                EXPECT_TRUE(warning.contains(path)) << warning.toStdString();
                EXPECT_FALSE(warning.contains(QLatin1Char('\n'))) << "one line";
            }
        } catch (const FileError &e) {
            EXPECT_EQ(c.outcome, FolderCase::Refused) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.refusal))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("paths/working_folder"))) << e.message().toStdString();
        }
        if (before != 0)
            EXPECT_EQ(test::fileMode(watched), before) << "the folder's mode was changed";
        else
            EXPECT_EQ(test::fileMode(watched), 0700u) << "a missing folder is made private";
    }
}

TEST(PrepareWorkingFolder, RefusesAnotherUsersFolderAndLeavesTmpAlone)
{
    EXPECT_THROW(PrepareWorkingFolder(QStringLiteral("/tmp")), FileError);
    EXPECT_EQ(test::fileMode(QStringLiteral("/tmp")), 01777u);
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    test::TempFolder temp;
    const QString theirs = folderWithMode(temp, "theirs", 0700);
    ASSERT_EQ(::chown(native(theirs).constData(), 65534, 65534), 0);
    const FileError e = errorOf<FileError>([&] { PrepareWorkingFolder(theirs); });
    EXPECT_TRUE(e.message().contains(QLatin1String("another user"))) << e.message().toStdString();
    EXPECT_EQ(test::fileMode(theirs), 0700u);
}

// Whether the descriptor open on path in this process is closed for programs it starts.
bool openWithCloseOnExec(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(QStringLiteral("/proc/self/fd/") + fd).symLinkTarget() == wanted)
            return (::fcntl(fd.toInt(), F_GETFD) & FD_CLOEXEC) != 0;
    }
    ADD_FAILURE() << "no descriptor is open on " << path.toStdString();
    return false;
}

TEST(PrivateFile, AWorkingFileIsNeverWrittenThroughASymbolicLink)
{
    struct Case {
        const char *what;
        const char *name;
        bool append;
        bool danglingLink;
    };
    const Case cases[] = {
        {"a dump emptied at each write, linked to a file", "xxx.txt", false, false},
        {"a file appended to, linked to a file", "wp.CSV", true, false},
        {"a dump, linked to a file that does not exist yet", "xxx.txt", false, true},
        {"the journal, linked to a file that does not exist yet", "autopost.jsonl", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        QDir().mkdir(temp.file("work"));
        const QString target = temp.file("elsewhere.txt");
        if (!c.danglingLink)
            temp.write("elsewhere.txt", "someone else's\n");
        const QString link = temp.file(QStringLiteral("work/") + QLatin1String(c.name));
        ASSERT_EQ(::symlink(native(target).constData(), native(link).constData()), 0);
        WorkingFolder folder(temp.file("work"), CodePage(QStringLiteral("UTF-8")));
        const FileError e = errorOf<FileError>([&] {
            TextFileWriter writer = c.append ? folder.openForAppend(QLatin1Char('\\') + QLatin1String(c.name))
                                             : folder.openForOutput(QLatin1Char('\\') + QLatin1String(c.name));
            writer.writeLine(QStringLiteral("dump"));
            writer.close();
        });
        EXPECT_TRUE(e.message().contains(link)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("symbolic link"))) << e.message().toStdString();
        EXPECT_EQ(temp.read("elsewhere.txt"), c.danglingLink ? QByteArray() : QByteArray("someone else's\n"));
        EXPECT_EQ(QFile::exists(target), !c.danglingLink);
    }

    // A plain file is opened closed for the programs the process starts (Chromium).
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    TextFileWriter created = folder.openForOutput(QStringLiteral("\\new.txt"));
    EXPECT_TRUE(openWithCloseOnExec(temp.file("new.txt")));
    created.close();
    TextFileWriter existing = folder.openForAppend(QStringLiteral("\\new.txt"));
    EXPECT_TRUE(openWithCloseOnExec(temp.file("new.txt")));
}

TEST(LockFile, OneHolderAtATimeWithAPrivateFileNamingIt)
{
    const mode_t oldMask = ::umask(022);
    test::TempFolder temp;
    const QString path = temp.file("autopost.lock");
    {
        LockFile first(path);
        ASSERT_TRUE(first.tryLock());
        EXPECT_EQ(test::fileMode(path), 0600u);
        EXPECT_EQ(first.holderPid(), qint64(::getpid()));
        LockFile second(path); // in the same process too
        EXPECT_FALSE(second.tryLock());
        EXPECT_EQ(second.holderPid(), qint64(::getpid()));
    }
    LockFile after(path); // the first holder has gone
    EXPECT_TRUE(after.tryLock());

    // Never through a symbolic link.
    temp.write("target", "");
    ASSERT_EQ(::symlink(native(temp.file("target")).constData(), native(temp.file("linked.lock")).constData()), 0);
    EXPECT_THROW(LockFile{temp.file("linked.lock")}, FileError);
    ::umask(oldMask);
}

} // namespace
