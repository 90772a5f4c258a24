#include "fakes/TempFolder.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Lines are written in blocks: what reaches the file is each line (whole or in parts)
// encoded on its own followed by CR LF, whether the writer is closed or just goes out of
// scope.
TEST(WorkingFolder, WrittenBlocksHoldEveryLineAsEncoded)
{
    QStringList lines;
    for (int i = 0; i < 6000; ++i) // several blocks
        lines << QStringLiteral("line %1 \u3042\u2460 & <b>").arg(i) << QString() << QString(QChar(0xD83D)) // lone surrogate
              << QStringLiteral("\U0001F600 pair") << QString(QChar(0xDE00)) + QStringLiteral("low first");
    for (const char *name : {"UTF-8", "CP932", "EUC-JP", "ISO-2022-JP"}) {
        const CodePage codePage{QString::fromLatin1(name)};
        QByteArray expected;
        for (const QString &line : lines)
            expected += codePage.encode(line) + "\r\n";
        test::TempFolder temp;
        WorkingFolder folder(temp.path(), codePage);
        {
            TextFileWriter w = folder.openForOutput(QStringLiteral("\\closed.txt"));
            for (const QString &line : lines) // in two parts, a pair split between them at times
                w.writeLine({QStringView(line).left(line.size() / 2), QStringView(line).mid(line.size() / 2)});
            w.close();
        }
        {
            TextFileWriter w = folder.openForOutput(QStringLiteral("\\scoped.txt"));
            for (const QString &line : lines)
                w.writeLine(line);
        }
        EXPECT_EQ(temp.read("closed.txt"), expected) << name;
        EXPECT_EQ(temp.read("scoped.txt"), expected) << name;
        folder.openForAppend(QStringLiteral("\\scoped.txt")).writeLine(QStringLiteral("more"));
        EXPECT_EQ(temp.read("scoped.txt"), expected + "more\r\n") << name;
    }
}

// A file the system will not let grow (here a file size limit, as on a full disk) is a
// FileError from writeLine() or close(), not a digest that silently stops.
TEST(WorkingFolder, AFileThatCannotGrowIsAnError)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 10000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool thrown = false;
    try {
        TextFileWriter w = folder.openForOutput(QStringLiteral("\\big.txt"));
        for (int i = 0; i < 20000; ++i)
            w.writeLine(QStringLiteral("a line of some forty characters or so ..."));
        w.close();
    } catch (const FileError &) {
        thrown = true;
    }
    // A short file that fits is still written whole.
    bool smallThrown = false;
    try {
        TextFileWriter w = folder.openForOutput(QStringLiteral("\\small.txt"));
        w.writeLine(QStringLiteral("fits"));
        w.close();
    } catch (const FileError &) {
        smallThrown = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(smallThrown);
    EXPECT_EQ(temp.read("small.txt"), "fits\r\n");
}

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A symbolic link or a folder at the name is refused by open, neither it nor a link's
// target touched.
void expectLinkAndFolderRefused(const test::TempFolder &temp, const std::function<void(const QString &)> &open)
{
    temp.write("target.txt", "untouched");
    ASSERT_EQ(::symlink(QFile::encodeName(temp.file("target.txt")).constData(),
                        QFile::encodeName(temp.file("link.txt")).constData()),
              0);
    EXPECT_THROW(open(QStringLiteral("\\link.txt")), FileError);
    EXPECT_EQ(temp.read("target.txt"), "untouched");
    EXPECT_TRUE(QFileInfo(temp.file("link.txt")).isSymLink());
    ASSERT_TRUE(QDir(temp.path()).mkdir("sub.txt"));
    EXPECT_THROW(open(QStringLiteral("\\sub.txt")), FileError);
    EXPECT_TRUE(QFileInfo(temp.file("sub.txt")).isDir());
}

// A file written again is a new file in place of the old (no emptied file written out to
// disk at its close); a symbolic link at the name is refused, neither it nor its target
// touched.
TEST(WorkingFolder, OutputMakesTheFileAnew)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    folder.openForOutput(QStringLiteral("\\xxx.txt")).writeLine("first, a longer text");
    const ino_t before = inodeOf(temp.file("xxx.txt"));
    const int keep = ::open(QFile::encodeName(temp.file("xxx.txt")).constData(), O_RDONLY); // holds the old inode
    ASSERT_GE(keep, 0);
    folder.openForOutput(QStringLiteral("\\xxx.txt")).writeLine("second");
    EXPECT_NE(inodeOf(temp.file("xxx.txt")), before);
    ::close(keep);
    EXPECT_EQ(temp.read("xxx.txt"), "second\r\n");

    expectLinkAndFolderRefused(temp, [&](const QString &name) { folder.openForOutput(name); });
}

// A dump written over: an existing plain file of one link keeps its inode and holds the
// new text alone (cut where the old was longer, also when the writer is just dropped), in
// its own name's case, narrowed to 0600; a missing one (and its folder) is made. What is
// no such file is dealt with as a file made anew: a second link leaves the other name's
// text alone, a symbolic link, a folder or a named pipe at the name is refused untouched.
TEST(WorkingFolder, ADumpIsWrittenOverOnlyWhereThatTouchesNothingElse)
{
    const struct {
        const char *name;
        const char *before; // null: no file
        const char *text;
        bool close; // close() called, else the writer only dropped
    } cases[] = {
        {"missing", nullptr, "new", true},
        {"longer before", "an old text, much longer than the new one\r\n", "new", true},
        {"longer before, dropped", "an old text, much longer than the new one\r\n", "new", false},
        {"shorter before", "old\r\n", "a new text, longer than the old", true},
        {"as long before", "old\r\n", "new", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder temp;
        WorkingFolder folder(temp.path() + "/sub", CodePage(QStringLiteral("UTF-8"))); // made at the first write
        ino_t before = 0;
        if (c.before) {
            ASSERT_TRUE(QDir(temp.path()).mkdir("sub"));
            temp.write("sub/Xxx.TXT", c.before);
            ASSERT_EQ(::chmod(QFile::encodeName(temp.file("sub/Xxx.TXT")).constData(), 0644), 0);
            before = inodeOf(temp.file("sub/Xxx.TXT"));
        }
        {
            TextFileWriter dump = folder.openForOverwrite(QStringLiteral("\\xxx.txt"));
            dump.writeLine(QLatin1String(c.text));
            if (c.close)
                dump.close();
        }
        const QString name = c.before ? QStringLiteral("sub/Xxx.TXT") : QStringLiteral("sub/xxx.txt");
        EXPECT_EQ(temp.read(name), QByteArray(c.text) + "\r\n");
        EXPECT_EQ(test::fileMode(temp.file(name)), 0600u);
        if (c.before) {
            EXPECT_EQ(inodeOf(temp.file(name)), before);
        }
        EXPECT_EQ(QDir(temp.file("sub")).entryList(QDir::Files).size(), 1);
    }

    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    temp.write("other.txt", "the other name's text\r\n");
    ASSERT_EQ(::link(QFile::encodeName(temp.file("other.txt")).constData(),
                     QFile::encodeName(temp.file("xxx.txt")).constData()),
              0);
    folder.openForOverwrite(QStringLiteral("\\xxx.txt")).writeLine("new");
    EXPECT_EQ(temp.read("xxx.txt"), "new\r\n");
    EXPECT_EQ(temp.read("other.txt"), "the other name's text\r\n");
    EXPECT_NE(inodeOf(temp.file("xxx.txt")), inodeOf(temp.file("other.txt")));

    expectLinkAndFolderRefused(temp, [&](const QString &name) { folder.openForOverwrite(name); });
    ASSERT_EQ(::mkfifo(QFile::encodeName(temp.file("pipe.txt")).constData(), 0600), 0);
    EXPECT_THROW(folder.openForOverwrite(QStringLiteral("\\pipe.txt")), FileError); // at once, not held by the pipe
    const int reader = ::open(QFile::encodeName(temp.file("pipe.txt")).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_THROW(folder.openForOverwrite(QStringLiteral("\\pipe.txt")), FileError); // a reader there: still no file
    ::close(reader);
}

// A name found in another case is remembered; when that file goes, or comes back in yet
// another case, the folder is looked at again.
TEST(WorkingFolder, ANameInAnotherCaseIsFoundAgainWhenItChanges)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    temp.write("Yahoo.TXT", "a\r\n");
    EXPECT_EQ(folder.filePath(QStringLiteral("\\yahoo.txt")), temp.file("Yahoo.TXT"));
    EXPECT_EQ(folder.filePath(QStringLiteral("\\yahoo.txt")), temp.file("Yahoo.TXT"));
    ASSERT_TRUE(QFile::rename(temp.file("Yahoo.TXT"), temp.file("YAHOO.txt")));
    EXPECT_EQ(folder.filePath(QStringLiteral("\\yahoo.txt")), temp.file("YAHOO.txt"));
    ASSERT_TRUE(QFile::remove(temp.file("YAHOO.txt")));
    EXPECT_EQ(folder.filePath(QStringLiteral("\\yahoo.txt")), temp.file("yahoo.txt"));
    // A copy shares what was found: the same folder.
    temp.write("Other.txt", "b\r\n");
    const WorkingFolder copy = folder;
    EXPECT_EQ(copy.readLines(QStringLiteral("\\other.TXT")), QStringList{"b"});
}

// The folder is made when a file first needs it, also when it went during the run.
TEST(WorkingFolder, AFolderRemovedDuringTheRunIsMadeAgain)
{
    test::TempFolder temp;
    const QString path = temp.file("work");
    WorkingFolder folder(path, CodePage(QStringLiteral("UTF-8")));
    folder.openForOutput(QStringLiteral("\\a.txt")).writeLine("one");
    ASSERT_TRUE(QDir(path).removeRecursively());
    folder.openForOutput(QStringLiteral("\\a.txt")).writeLine("two");
    EXPECT_EQ(temp.read("work/a.txt"), "two\r\n");
    EXPECT_EQ(test::fileMode(path), 0700u);
    // A path under a file cannot be made: a FileError, not a crash.
    temp.write("plain", "x");
    EXPECT_THROW(WorkingFolder(temp.file("plain/sub"), CodePage(QStringLiteral("UTF-8")))
                     .openForOutput(QStringLiteral("\\a.txt")),
                 FileError);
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
    try {
        folder.readText(QStringLiteral("\\none.txt"));
        ADD_FAILURE() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains(temp.file("none.txt"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("No such file"))) << e.message().toStdString();
    }
    ASSERT_TRUE(QDir(temp.path()).mkdir("folder.txt"));
    EXPECT_THROW(folder.readText(QStringLiteral("\\folder.txt")), FileError);
    // A named pipe is said not to be a plain file, without waiting for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(temp.file("pipe.txt")).constData(), 0600), 0);
    try {
        folder.readText(QStringLiteral("\\pipe.txt"));
        ADD_FAILURE() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("not a plain file"))) << e.message().toStdString();
    }
}

// readLinesIfFile answers what exists() and readLines() together answer, in every case of
// what may stand at the name: the name in its case or another, nothing, a folder, a named
// pipe (which must not hold the read), a link to a file (read through, as reading always
// has been) and a broken link.
TEST(WorkingFolder, ReadingIfAFileAgreesWithExistsAndReadLines)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    temp.write("plain.txt", "a\r\nb\r\n");
    temp.write("Other.TXT", "other\r\n");
    temp.write("empty.txt", "");
    ASSERT_TRUE(QDir(temp.path()).mkdir("folder.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(temp.file("pipe.txt")).constData(), 0600), 0);
    temp.write("target.txt", "through\r\n");
    ASSERT_EQ(::symlink("target.txt", QFile::encodeName(temp.file("link.txt")).constData()), 0);
    ASSERT_EQ(::symlink("gone.txt", QFile::encodeName(temp.file("broken.txt")).constData()), 0);
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "a longer line of the big file\r\n";
    temp.write("big.txt", big);
    const struct {
        const char *name;
        std::optional<QStringList> lines;
    } cases[] = {
        {"\\plain.txt", QStringList{"a", "b"}},
        {"\\PLAIN.txt", QStringList{"a", "b"}},
        {"\\other.txt", QStringList{"other"}},
        {"\\empty.txt", QStringList{}},
        {"\\none.txt", std::nullopt},
        {"\\folder.txt", std::nullopt},
        {"\\pipe.txt", std::nullopt},
        {"\\link.txt", QStringList{"through"}},
        {"\\broken.txt", std::nullopt},
        {"\\big.txt", QStringList(20000, QStringLiteral("a longer line of the big file"))},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const std::optional<QStringList> lines = folder.readLinesIfFile(name);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(folder.exists(name), c.lines.has_value()) << c.name;
        if (c.lines) {
            EXPECT_EQ(folder.readLines(name), *c.lines) << c.name;
        }
    }
    // A file removed after its name was found in another case is absent, and found again
    // when it comes back in yet another case.
    ASSERT_TRUE(QFile::remove(temp.file("Other.TXT")));
    EXPECT_EQ(folder.readLinesIfFile(QStringLiteral("\\other.txt")), std::nullopt);
    temp.write("OTHER.txt", "back\r\n");
    EXPECT_EQ(folder.readLinesIfFile(QStringLiteral("\\other.txt")), QStringList{"back"});
}

// A file written anew in another case's name, or at a broken link, is still never written
// through a link: the look that finds the name is the one the refusal is made on.
TEST(WorkingFolder, ALinkFoundInAnotherCaseOrBrokenIsRefused)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage(QStringLiteral("UTF-8")));
    temp.write("target.txt", "untouched");
    ASSERT_EQ(::symlink(QFile::encodeName(temp.file("target.txt")).constData(),
                        QFile::encodeName(temp.file("LINK.txt")).constData()),
              0);
    EXPECT_THROW(folder.openForOutput(QStringLiteral("\\link.txt")), FileError);
    EXPECT_EQ(temp.read("target.txt"), "untouched");
    EXPECT_TRUE(QFileInfo(temp.file("LINK.txt")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(temp.file("link.txt")));

    ASSERT_EQ(::symlink(QFile::encodeName(temp.file("made.txt")).constData(),
                        QFile::encodeName(temp.file("broken.txt")).constData()),
              0);
    EXPECT_THROW(folder.openForOutput(QStringLiteral("\\broken.txt")), FileError);
    EXPECT_FALSE(QFileInfo::exists(temp.file("made.txt")));
    EXPECT_TRUE(QFileInfo(temp.file("broken.txt")).isSymLink());

    // A file in another case is written anew under its own name, 0600, once.
    temp.write("Dump.TXT", "old text, longer than the new\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(temp.file("Dump.TXT")).constData(), 0644), 0);
    const ino_t before = inodeOf(temp.file("Dump.TXT"));
    const int keep = ::open(QFile::encodeName(temp.file("Dump.TXT")).constData(), O_RDONLY); // holds the old inode
    ASSERT_GE(keep, 0);
    folder.openForOutput(QStringLiteral("\\dump.txt")).writeLine(QStringLiteral("new"));
    EXPECT_EQ(temp.read("Dump.TXT"), "new\r\n");
    EXPECT_NE(inodeOf(temp.file("Dump.TXT")), before);
    ::close(keep);
    EXPECT_EQ(test::fileMode(temp.file("Dump.TXT")), 0600u);
    EXPECT_FALSE(QFileInfo::exists(temp.file("dump.txt")));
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
    EXPECT_EQ(test::fileMode(temp.file("data")), 0700u);
    EXPECT_EQ(test::fileMode(path), 0700u);
    EXPECT_EQ(test::fileMode(path + "/xxx.txt"), 0600u);
    EXPECT_EQ(test::fileMode(path + "/wp.CSV"), 0600u);

    // Files made before are narrowed when written; the folder the user chose is left as
    // it is (PrepareWorkingFolder warns about it at start).
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path + "/wp.CSV").constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path + "/xxx.txt").constData(), 0664), 0);
    folder.openForAppend(QStringLiteral("\\wp.csv")).writeLine(QStringLiteral("row"));
    folder.openForOutput(QStringLiteral("\\XXX.txt")).writeLine(QStringLiteral("dump"));
    EXPECT_EQ(test::fileMode(path + "/wp.CSV"), 0600u);
    EXPECT_EQ(test::fileMode(path + "/xxx.txt"), 0600u);
    EXPECT_EQ(test::fileMode(path), 0755u);
    EXPECT_EQ(temp.read("data/vellumar/wp.CSV"), "row\r\nrow\r\n");
    ::umask(oldMask);
}

} // namespace
