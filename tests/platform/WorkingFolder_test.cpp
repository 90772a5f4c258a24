#include "fakes/TempFolder.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/ReplaceAll.h"
#include "platform/Settings.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vellumar;

namespace {

TEST(ReplaceAll, ResumesAfterInsertedText)
{
    struct Case { const char *text, *find, *replacement, *result; };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"x&y", "&", "&amp;amp;", "x&amp;amp;y"},
        {"a\r\nb\r\n", "\r\n", "<br>", "a<br>b<br>"},
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
        {"Aa", "a", "b", "Ab"}, // case-sensitive
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.find), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.result)) << c.text;
}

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

TEST(CodePage, Cp932RoundTripOfJapaneseText)
{
    test::TempFolder temp;
    WorkingFolder folder(temp.path(), CodePage::cp932());
    const QString text = QStringLiteral("日本語のテキスト ｱｲｳ ソ表");
    folder.openForOutput(QStringLiteral("\\j.txt")).writeLine(text);
    EXPECT_EQ(temp.read("j.txt"), CodePage::cp932().encode(text) + "\r\n");
    EXPECT_EQ(temp.read("j.txt").left(2), QByteArray("\x93\xfa")); // 日 in Shift_JIS
    EXPECT_EQ(folder.readLines(QStringLiteral("\\J.TXT")), QStringList{text});
}

TEST(CodePage, UnrepresentableBecomesQuestionMark)
{
    EXPECT_EQ(CodePage::cp932().roundTrip(QStringLiteral("a😀bé")), QStringLiteral("a?b?"));
    EXPECT_TRUE(CodePage::cp932().isValid(CodePage::cp932().encode(QStringLiteral("日本"))));
    EXPECT_FALSE(CodePage(QStringLiteral("UTF-8")).isValid(CodePage::cp932().encode(QStringLiteral("日本"))));
}

TEST(CodePage, DefaultIsTheLocaleCharsetOrUtf8)
{
    const CodePage page;
    EXPECT_EQ(page.name(), CodePage::localeCharset());
    EXPECT_NE(page.name(), QStringLiteral("ANSI_X3.4-1968")); // a C locale is taken as UTF-8
    EXPECT_EQ(page.roundTrip(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_THROW(CodePage(QStringLiteral("NO-SUCH-CODEPAGE")), Error);
}

TEST(SettingsFile, MissingKeysKeepDefaults)
{
    test::TempFolder temp;
    temp.write("v.ini", "[services]\nfc2_domain=fc2.test\n[pauses]\nend_ms=5\n[browser]\nheadless=always\n");
    const Settings s = Settings::load(temp.file("v.ini"));
    EXPECT_EQ(s.fc2Domain, "fc2.test");
    EXPECT_EQ(s.endPauseMs, 5);
    EXPECT_EQ(s.headless, Settings::Headless::Always);
    EXPECT_EQ(s.dtiDomain, "dtiblog.com");
    EXPECT_EQ(s.seesaaSubmitPauseMs, 40000);
    EXPECT_EQ(s.networkTimeoutSeconds, 60);
    EXPECT_EQ(s.workingFolder, Settings::defaultWorkingFolder());
    EXPECT_TRUE(Settings::load(temp.file("none.ini")).feedCheckUrl.isEmpty());
}

} // namespace
