#include "model/EditorFields.h"
#include "compose/SavedFieldSets.h"
#include "compose/SettingsRowReader.h"
#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vellumar;
using vellumar::test::errorOf;

namespace {

class SavedFieldSets : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::TempFolder config;
    Settings settings = test::testSettings(folder.path());
    PasswordProtection protection{config.file("vellumar/password.key")};
    InMemoryEditorFields fields;

    // The nine saved fields, in row order.
    static constexpr Field rowFields[9] = {Field::Id,     Field::Pass, Field::Url,   Field::Bname, Field::Title,
                                           Field::Catego, Field::Note, Field::Text8, Field::Text9};

    void fill(const QStringList &values)
    {
        for (int i = 0; i < 9; ++i)
            fields.setText(rowFields[i], values.at(i));
    }
    QStringList current() const
    {
        QStringList values;
        for (Field f : rowFields)
            values << fields.text(f);
        return values;
    }
    void save()
    {
        const Environment env(settings);
        SaveFieldSet(fields, env, protection);
    }
    void load(const QString &name = QStringLiteral("wp.csv"))
    {
        const Environment env(settings);
        LoadFieldSets(env.folder.filePath(name), fields, env, protection);
    }
    void loadSaved()
    {
        const Environment env(settings);
        LoadSavedFieldSets(fields, env, protection);
    }
};

TEST_F(SavedFieldSets, TwoSavesThenLoadLeaveTheSecondSave)
{
    const QStringList first{"alice", "pw-one", "http://one.test/xmlrpc.php", "One", "T1", "c1", "body one", "k1", "5"};
    const QStringList second{"bob", "pw-two", "http://two.test/xmlrpc.php", "Two", "T2", "c2", "body two", "k2", "12"};
    fill(first);
    save();
    fill(second);
    save();

    fill(QStringList(9, "typed"));
    fields.setText(Field::Combo1, "Shown category");
    loadSaved();
    EXPECT_EQ(current(), second);
    EXPECT_EQ(fields.text(Field::Text9), "12");
    EXPECT_EQ(fields.text(Field::Combo1), "Shown category");
    EXPECT_EQ(folder.read("wp.CSV").count("\r\n"), 2);
}

TEST_F(SavedFieldSets, LineBreaksOfTheBodyTravelAsTokens)
{
    fill({"id", "", "u", "b", "t", "c", "line one\r\nline two", "k", ""});
    save();
    const QByteArray saved = folder.read("wp.CSV");
    EXPECT_EQ(saved, "id,,u,b,t,c,line one&vbcrlf&line two,k,\r\n");

    fill(QStringList(9, "x"));
    load();
    EXPECT_EQ(fields.text(Field::Note), "line one\r\nline two");
    EXPECT_EQ(fields.text(Field::Text9), "");

    folder.write("wp.csv", "id,,u,b,t,c,typed &vbcrlf& token,k,1\r\n");
    load();
    EXPECT_EQ(fields.text(Field::Note), "typed \r\n token");
}

TEST_F(SavedFieldSets, HandWrittenFilesLoad)
{
    folder.write("two-lines.txt", "me,secret,http://b.test/x,Blog\r\n  Title,,\"a, b\",kw,3\r\n");
    load("two-lines.txt");
    EXPECT_EQ(current(), QStringList({"me", "secret", "http://b.test/x", "Blog", "Title", "", "a, b", "kw", "3"}));
}

TEST_F(SavedFieldSets, AShortLastRowIsReportedAndTheCompleteRowsStay)
{
    folder.write("wp.csv", "1,2,3,4,5,6,7,8,9\r\na,b,c,d\r\n");
    fill(QStringList(9, "typed"));
    const FileError e = errorOf<FileError>([&] { load(); });
    EXPECT_TRUE(e.message().contains("ended inside a row")) << e.what();
    EXPECT_EQ(current(), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(SavedFieldSets, WithoutWpCsvNothingChanges)
{
    fill(QStringList(9, "typed"));
    const FileError e = errorOf<FileError>([&] { loadSaved(); });
    EXPECT_TRUE(e.message().contains("no saved field set")) << e.what();
    EXPECT_EQ(current(), QStringList(9, "typed"));
    EXPECT_FALSE(folder.exists("wp.csv"));
}

TEST_F(SavedFieldSets, NamesInTheWorkingFolderMatchWithoutRegardToCase)
{
    folder.write("WP.Csv", "old,,u,b,t,c,n,k,1\r\n");
    fill({"new", "", "u", "b", "t", "c", "n", "k", "2"});
    save();
    EXPECT_FALSE(folder.exists("wp.CSV"));
    fill(QStringList(9, "typed"));
    loadSaved();
    EXPECT_EQ(fields.text(Field::Id), "new");
}

TEST_F(SavedFieldSets, ThePasswordIsNeverStoredInTheClear)
{
    const QString password = QStringLiteral("s3cret-パス");
    fill({"id", password, "u", "b", "t", "c", "n", "k", "1"});
    save();
    const QByteArray saved = folder.read("wp.CSV");
    EXPECT_FALSE(saved.contains(password.toUtf8()));
    EXPECT_FALSE(saved.contains("s3cret"));
    const QStringList stored = ReadSettingsItems(QString::fromUtf8(saved));
    ASSERT_EQ(stored.size(), 9);
    EXPECT_TRUE(stored[1].startsWith(PasswordProtection::prefix()));

    fields.setText(Field::Pass, "");
    load();
    EXPECT_EQ(fields.text(Field::Pass), password);

    folder.write("plain.txt", "id,plain-pass,u,b,t,c,n,k,1\r\n");
    load("plain.txt");
    EXPECT_EQ(fields.text(Field::Pass), "plain-pass");
}

// Every saved field survives save and load whatever it holds, as long as the format can
// carry it: a comma, a leading blank or a line break puts it in double quotes.
TEST_F(SavedFieldSets, EveryFieldRoundTripsThroughSaveAndLoad)
{
    struct Value {
        const char *what;
        QString text;
        const char *written; // the field as it stands in the row (UTF-8)
    };
    const Value values[] = {
        {"plain", "Hello world", "Hello world"},
        {"comma", "Hello, world", "\"Hello, world\""},
        {"leading blank", " News", "\" News\""},
        {"leading tab", "\tNews", "\"\tNews\""},
        {"only blanks", "  ", "\"  \""},
        {"trailing blank", "News ", "News "},
        {"quote inside", "say \"hi\"", "say \"hi\""},
        {"lone line feed", "a\nb", "\"a\nb\""},
        {"empty", "", ""},
        {"Japanese with comma", "猫、犬,鳥", "\"猫、犬,鳥\""},
    };
    for (int f = 0; f < 9; ++f) {
        if (rowFields[f] == Field::Pass)
            continue; // sealed: never holds a comma or a quote (checked below)
        for (const Value &v : values) {
            SCOPED_TRACE(std::string("field ") + std::to_string(f + 1) + ", " + v.what);
            folder.write("wp.CSV", "");
            QStringList saved{"id", "", "u", "b", "t", "c", "n", "k", "1"};
            saved[f] = v.text;
            fill(saved);
            save();
            QStringList written{"id", "", "u", "b", "t", "c", "n", "k", "1"};
            written[f] = QString::fromUtf8(v.written);
            EXPECT_EQ(QString::fromUtf8(folder.read("wp.CSV")), written.join(',') + "\r\n");
            fill(QStringList(9, "typed"));
            load();
            EXPECT_EQ(current(), saved);
        }
    }
    // The body's line breaks still travel as the token, outside quotes.
    folder.write("wp.CSV", "");
    fill({"id", "pw, with comma", "u", "b", "t", "c", "one, two\r\nthree", "k", "1"});
    save();
    const QStringList stored = ReadSettingsItems(QString::fromUtf8(folder.read("wp.CSV")));
    ASSERT_EQ(stored.size(), 9);
    EXPECT_TRUE(PasswordProtection::isSealed(stored[1]));
    EXPECT_EQ(stored[6], "one, two&vbcrlf&three");
    fill(QStringList(9, ""));
    load();
    EXPECT_EQ(fields.text(Field::Pass), "pw, with comma");
    EXPECT_EQ(fields.text(Field::Note), "one, two\r\nthree");
}

// "Hello, world" in the body once shifted every later field: the user id box got the
// count and the sealed password landed in the URL box.
TEST_F(SavedFieldSets, ACommaInTheBodyNoLongerShiftsLaterLoads)
{
    fill({"alice", "secret", "http://b.test/xmlrpc.php", "Blog", "T", "c", "Hello, world", "k", "5"});
    save();
    save();
    fill(QStringList(9, ""));
    loadSaved();
    EXPECT_EQ(current(), QStringList({"alice", "secret", "http://b.test/xmlrpc.php", "Blog", "T", "c",
                                      "Hello, world", "k", "5"}));
}

TEST_F(SavedFieldSets, AFieldTheFormatCannotCarryIsRefusedNamingItsBox)
{
    struct Case {
        Field field;
        QString value;
        const char *box;
    };
    const Case cases[] = {
        {Field::Note, "\"quoted\" start", "本文"},
        {Field::Title, "a \"b\", c", "タイトル"},
        {Field::Id, " \"x", "ID"},
        {Field::Url, "\"", "RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ"},
        {Field::Bname, "x\n\"y\"", "ブログタイトル"},
        {Field::Text8, "\"kw", "投稿用検索キーワード(オプション)"},
        {Field::Text9, "\"3\"", "取込数"},
    };
    folder.write("wp.CSV", "old,,u,b,t,c,n,k,1\r\n");
    for (const Case &c : cases) {
        fill({"id", "pw", "u", "b", "t", "c", "n", "k", "1"});
        fields.setText(c.field, c.value);
        const InputError e = errorOf<InputError>([&] { save(); });
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.box))))
            << e.message().toStdString();
        EXPECT_EQ(folder.read("wp.CSV"), "old,,u,b,t,c,n,k,1\r\n") << "something was appended";
    }
}

// A sealed password that does not open (key file gone or another one) loads as an empty
// password box with one message naming the rows; the sealed text is never put in a box.
TEST_F(SavedFieldSets, ASealedPasswordThatCannotBeOpenedLoadsEmptyWithOneMessage)
{
    fill({"alice", "first-pw", "u", "b", "t", "c", "n", "k", "1"});
    save();
    fill({"bob", "second-pw", "u2", "b2", "t2", "c2", "n2", "k2", "2"});
    save();
    const PasswordProtection otherKey{config.file("other/password.key")};
    otherKey.protect("makes another key");
    for (const PasswordProtection &without : {PasswordProtection(config.file("missing/password.key")), otherKey}) {
        fill(QStringList(9, "typed"));
        const Environment env(settings);
        const FileError e = errorOf<FileError>([&] { LoadSavedFieldSets(fields, env, without); });
        EXPECT_TRUE(e.message().contains("row 1, 2")) << e.message().toStdString();
        EXPECT_EQ(e.message().count("could not be opened"), 1) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(PasswordProtection::prefix())) << e.message().toStdString();
        EXPECT_EQ(current(), QStringList({"bob", "", "u2", "b2", "t2", "c2", "n2", "k2", "2"}));
    }
    // With its own key the same file loads without a message.
    loadSaved();
    EXPECT_EQ(fields.text(Field::Pass), "second-pw");
}

TEST_F(SavedFieldSets, FilesWrittenOnWindowsInCp932Load)
{
    const QString row = QStringLiteral("ユーザー,pw,http://b.test/x,日記帳,今日の話,雑記,一行目&vbcrlf&二行目,検索語,10\r\n");
    const QByteArray bytes = CodePage::cp932().encode(row);
    ASSERT_FALSE(CodePage(QStringLiteral("UTF-8")).isValid(bytes));
    folder.write("wp.csv", bytes);
    loadSaved();
    EXPECT_EQ(current(), QStringList({"ユーザー", "pw", "http://b.test/x", "日記帳", "今日の話", "雑記",
                                      "一行目\r\n二行目", "検索語", "10"}));
}

TEST_F(SavedFieldSets, Cp932WorkingFilesRoundTrip)
{
    settings.codePage = QStringLiteral("CP932");
    fill({"ユーザー", "パス", "http://b.test/x", "日記帳", "題", "雑記", "本文", "語", "3"});
    save();
    EXPECT_TRUE(folder.read("wp.CSV").contains(CodePage::cp932().encode(QStringLiteral("日記帳"))));
    fill(QStringList(9, ""));
    loadSaved();
    EXPECT_EQ(current(), QStringList({"ユーザー", "パス", "http://b.test/x", "日記帳", "題", "雑記", "本文", "語", "3"}));
}

// Each line is decoded on its own: one CP932 row (from the Windows tool) once switched the
// whole file to CP932, so the UTF-8 rows before it loaded as mojibake (and re-posted under
// a new journal key). The chosen settings file is read the same way.
TEST_F(SavedFieldSets, ARowsFileWithRowsOfBothToolsLoadsEachRowRight)
{
    const QStringList utf8Row{"ユーザー", "pw", "http://b.test/x", "日記帳", "今日の話", "雑記", "本文です", "検索語", "10"};
    const QStringList cp932Row{"ウィンドウズ", "pw2", "http://w.test/x", "窓の日記", "①の話", "雑記帳", "一行目&vbcrlf&二行目", "語", "3"};
    QByteArray bytes = utf8Row.join(',').toUtf8() + "\r\n";
    bytes += CodePage::cp932().encode(cp932Row.join(',')) + "\r\n";
    bytes += utf8Row.join(',').toUtf8() + "\n"; // a lone LF ends a line too
    bytes += CodePage::cp932().encode(cp932Row.join(',')); // the last line has no line end
    ASSERT_FALSE(CodePage(QStringLiteral("UTF-8")).isValid(bytes));
    for (const QString &name : {QStringLiteral("wp.csv"), QStringLiteral("chosen.txt")}) {
        SCOPED_TRACE(name.toStdString());
        folder.write(name, bytes);
        const Environment env(settings);
        const SettingsRows read = ReadFieldSetFile(folder.file(name), env);
        ASSERT_EQ(read.rows.size(), 4);
        EXPECT_TRUE(read.leftOver.isEmpty());
        for (qsizetype r = 0; r < 4; ++r) {
            const QStringList expected = r % 2 == 0 ? utf8Row : cp932Row;
            EXPECT_EQ(QStringList(read.rows[r].begin(), read.rows[r].end()), expected) << "row " << r + 1;
        }
        fill(QStringList(9, "typed"));
        load(name);
        EXPECT_EQ(fields.text(Field::Bname), "窓の日記");
        EXPECT_EQ(fields.text(Field::Note), "一行目\r\n二行目");
    }
}

// A character the configured code page cannot hold was saved as '?' without a word; the
// save is refused naming the box and the character, and nothing is appended.
TEST_F(SavedFieldSets, ACharacterTheCodePageCannotHoldIsRefusedNamingItsBox)
{
    const struct {
        const char *codePage;
        Field field;
        QString value;
        const char *box;
        const char *shown; // the character and its code point as the message shows them
    } cases[] = {
        {"CP932", Field::Note, QStringLiteral("絵文字 😀 です"), "本文", "\"😀\" (U+1F600)"},
        {"CP932", Field::Title, QStringLiteral("Café ünïcode"), "タイトル", "\"é\" (U+00E9)"},
        {"CP932", Field::Combo1, QStringLiteral("카테고리"), "カテゴリー", "(U+CE74)"},
        {"UTF-8", Field::Bname, QStringLiteral("lone ") + QChar(0xD800), "ブログタイトル", "(U+D800)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        settings.codePage = QLatin1String(c.codePage);
        folder.write("wp.CSV", "old,,u,b,t,c,n,k,1\r\n");
        fill({"id", "pw", "u", "b", "t", "", "n", "k", "1"});
        fields.setText(c.field, c.value);
        const InputError e = errorOf<InputError>([&] { save(); });
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.box)))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.shown))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(c.codePage))) << e.message().toStdString();
        EXPECT_EQ(folder.read("wp.CSV"), "old,,u,b,t,c,n,k,1\r\n") << "something was appended";
    }
    // What CP932 holds (the NEC and IBM extensions too) is saved.
    settings.codePage = QStringLiteral("CP932");
    fill({"id", "pw", "u", "①②髙", "～−", "c", "n", "k", "1"});
    EXPECT_NO_THROW(save());
}

// The hidden saved category is filled only by a load, so a row saved from fields typed in
// the editor had no category and auto-posted without one: an empty hidden box takes the
// category box's text; a loaded row keeps its own.
TEST_F(SavedFieldSets, AnEmptySavedCategoryTakesTheCategoryBox)
{
    const struct {
        const char *catego, *combo1, *saved;
    } cases[] = {
        {"", "News", "News"},
        {"From file", "News", "From file"},
        {"", "", ""},
        {"", "A, B", "A, B"}, // quoted as any field with a comma
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.combo1);
        QFile::remove(folder.file("wp.CSV"));
        fill({"id", "pw", "u", "b", "t", QString::fromUtf8(c.catego), "n", "k", "1"});
        fields.setText(Field::Combo1, QString::fromUtf8(c.combo1));
        save();
        const SettingsRows read = ReadFieldSetFile(folder.file("wp.CSV"), Environment(settings));
        ASSERT_EQ(read.rows.size(), 1);
        EXPECT_EQ(read.rows[0][5].toStdString(), c.saved);
        // Loading stays as it is: the hidden box takes field 6, the category box keeps its text.
        fields.setText(Field::Catego, QString());
        loadSaved();
        EXPECT_EQ(fields.text(Field::Catego).toStdString(), c.saved);
        EXPECT_EQ(fields.text(Field::Combo1).toStdString(), c.combo1);
    }
}

} // namespace
