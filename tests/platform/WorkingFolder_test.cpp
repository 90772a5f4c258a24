#include "fakes/TempFolder.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vellumar;

namespace {

TEST(WorkingFolder, NamesMatchWithoutRegardToCase)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    temp.write("yahooblog.txt", "<p>\r\n");
    EXPECT_TRUE(folder.exists(QStringLiteral("\\Yahooblog.txt")));
    EXPECT_EQ(folder.readLines(QStringLiteral("\\Yahooblog.txt")), QStringList{"<p>"});

    // A writer that finds an existing file under another case writes into it.
    temp.write("Temp.txt", "old\r\n");
    folder.openForOutput(QStringLiteral("\\temp.txt")).writeLine("new");
    EXPECT_EQ(temp.read("Temp.txt"), "new\r\n");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).filter("temp", Qt::CaseInsensitive).size(), 1);
}

TEST(WorkingFolder, OutputEmptiesAppendAddsLinesEndCrLf)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path() + "/sub", CodePage(QStringLiteral("UTF-8"))); // created on first write
    {
        TextFileWriter w = folder.openForOutput(QStringLiteral("\\a.txt"));
        w.writeLine("one");
        w.writeLine("");
    }
    EXPECT_EQ(temp.read("sub/a.txt"), "one\r\n\r\n");
    folder.openForAppend(QStringLiteral("\\a.txt")).writeLine("two");
    EXPECT_EQ(temp.read("sub/a.txt"), "one\r\n\r\ntwo\r\n");
    folder.openForOutput(QStringLiteral("\\a.txt")).close();
    EXPECT_EQ(temp.read("sub/a.txt"), "");
}

TEST(WorkingFolder, LinesEndAtCrLfOrLoneCr)
{
    EXPECT_EQ(WorkingFolder::splitLines("a\r\nb\rc\nd\r\n"), (QStringList{"a", "b", "c\nd"}));
    EXPECT_EQ(WorkingFolder::splitLines("a\r\n\r\nb"), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(WorkingFolder::splitLines("").isEmpty());
}

TEST(WorkingFolder, MissingFileIsAReadableError)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    EXPECT_THROW(folder.readText(QStringLiteral("\\none.txt")), FileError);
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The working folder holds login names, bodies and response dumps: its owner's only.
TEST(WorkingFolder, FolderAndFilesAreTheOwnersOnly)
{
    const mode_t oldMask = ::umask(022); // the usual mask, under which files were 0644
    test::TempFolder temp;
    const QString path = temp.file("data/vellumar");
    WorkingFolder folder(path, CodePage(QStringLiteral("UTF-8")));
    folder.openForOutput(QStringLiteral("\\xxx.txt")).writeLine(QStringLiteral("dump"));
    folder.openForAppend(QStringLiteral("\\wp.CSV")).writeLine(QStringLiteral("row"));
    EXPECT_EQ(modeOf(temp.file("data")), 0700u);
    EXPECT_EQ(modeOf(path), 0700u);
    EXPECT_EQ(modeOf(path + "/xxx.txt"), 0600u);
    EXPECT_EQ(modeOf(path + "/wp.CSV"), 0600u);

    // A folder and files made before: the folder is narrowed at start, a file when written.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path + "/wp.CSV").constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path + "/xxx.txt").constData(), 0664), 0);
    folder.narrowToOwner();
    EXPECT_EQ(modeOf(path), 0700u);
    folder.openForAppend(QStringLiteral("\\wp.csv")).writeLine(QStringLiteral("row"));
    folder.openForOutput(QStringLiteral("\\XXX.txt")).writeLine(QStringLiteral("dump"));
    EXPECT_EQ(modeOf(path + "/wp.CSV"), 0600u);
    EXPECT_EQ(modeOf(path + "/xxx.txt"), 0600u);
    // A folder that does not exist yet is not made by narrowing.
    WorkingFolder(temp.file("none"), CodePage(QStringLiteral("UTF-8"))).narrowToOwner();
    EXPECT_FALSE(temp.exists("none"));
    ::umask(oldMask);
}

} // namespace
