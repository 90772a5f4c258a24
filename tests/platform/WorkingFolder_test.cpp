#include "fakes/TempFolder.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <gtest/gtest.h>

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

} // namespace
