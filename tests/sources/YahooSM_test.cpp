#include "sources/YahooSM.h"

#include "fakes/QtPrinters.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "sources/modUrlEncode.h"

#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QByteArray kEarlierBlock = "earlier block\r\n";
const QByteArray kEarlierCsv = "earlier,csv\r\n";

struct Entry {
    QString excerpt, link, title;
};

QString linkedTitle(const Entry &e)
{
    return QStringLiteral("<font size=-1><a href=\"%1\">%2</a></font>").arg(e.link, e.title);
}
QString blockLines(const Entry &e)
{
    return QStringLiteral("<p>\r\n") + e.excerpt + QStringLiteral("<br>\r\n") + linkedTitle(e) + QStringLiteral("</p>\r\n");
}
QString csvLine(const Entry &e, const QString &rawLink)
{
    return QLatin1Char(',') + linkedTitle(e) + QLatin1Char(',') + e.excerpt + QLatin1Char(',') + rawLink
        + QStringLiteral(",<font size=-1><a href=\"") + e.link + QStringLiteral("\">") + linkedTitle(e)
        + QStringLiteral("</a></font></p>\r\n");
}

const Entry kOne{QStringLiteral("First <b>excerpt</b>"), QStringLiteral("http://one.test/1"), QStringLiteral("Entry one")};
const Entry kTwo{QStringLiteral("Second excerpt"), QStringLiteral("http://two.test/2"), QStringLiteral("Entry two")};

class BlogSearch : public ::testing::Test {
protected:
    TempFolder folder;
    FakeContentServices server;
    Settings settings = testSettings(folder.path());

    void SetUp() override { server.pointAt(settings); }
    bool run(const QString &keyword = QStringLiteral("%A4%A2"), qint16 count = 10)
    {
        return SearchYahooBlogs(keyword, count, Environment(settings));
    }
    QByteArray file(const char *name) const { return folder.read(QString::fromLatin1(name)); }
    QByteArray bytes(const QString &text) const { return CodePage(settings.codePage).encode(text); }
};

TEST_F(BlogSearch, PostAndGetOfTheQueryUrl)
{
    struct Case { QString keyword; qint16 count; const char *target; };
    const Case cases[] = {
        {UrlEncodeEucJp(QStringLiteral("あ")), 10, "/rss?p=%A4%A2&n=10&page=1"},
        {QString(), 0, "/rss?p=&n=0&page=1"},
        {QStringLiteral("a+b"), -5, "/rss?p=a+b&n=-5&page=1"},
    };
    for (const Case &c : cases) {
        server.clearRequests();
        ASSERT_TRUE(run(c.keyword, c.count));
        EXPECT_TRUE(FetchedByPostAndGet(server.requests(), c.target));
        EXPECT_EQ(file("yxxx.txt"), bytes(server.url(QString::fromLatin1(c.target)) + QStringLiteral("\r\n")
                                          + QString::fromStdString(blogSearchAnswer(standardBlogEntries())) + QStringLiteral("\r\n")));
    }
}

TEST_F(BlogSearch, BlockAndCsvInEachCodePage)
{
    const Entry japanese{QStringLiteral("日本語の<i>抜粋</i>"), QStringLiteral("http://jp.test/1"), QStringLiteral("ブログ")};
    server.route("/rss", FakeResponse{200, "text/xml", blogSearchAnswer({{"ブログ", "http://jp.test/1", "日本語の<i>抜粋</i>"},
                                                                         {"Entry two", "http://two.test/2", "Second excerpt"}})});
    for (const char *codePage : {"UTF-8", "CP932"}) {
        settings.codePage = QString::fromLatin1(codePage);
        ASSERT_TRUE(run()) << codePage;
        EXPECT_EQ(file("yahooblog.txt"), bytes(blockLines(japanese) + blockLines(kTwo))) << codePage;
        EXPECT_EQ(file("yahoos.csv"), bytes(csvLine(japanese, japanese.link) + csvLine(kTwo, kTwo.link))) << codePage;
    }
    EXPECT_TRUE(file("yahooblog.txt").contains(CodePage::cp932().encode(QStringLiteral("ブログ"))));
}

TEST_F(BlogSearch, TitlesEscapedLinksAttributeEscapedExcerptsAsReceived)
{
    server.route("/rss", FakeResponse{200, "text/xml", blogSearchAnswer({{"A&B <new>", "http://x.test/?a=1&b=\"q\"", "<b>bold</b> &amp;"}})});
    ASSERT_TRUE(run());
    const Entry escaped{QStringLiteral("<b>bold</b> &amp;"), QStringLiteral("http://x.test/?a=1&amp;b=&quot;q&quot;"),
                        QStringLiteral("A&amp;B &lt;new&gt;")};
    EXPECT_EQ(file("yahooblog.txt"), bytes(blockLines(escaped)));
    EXPECT_EQ(file("yahoos.csv"), bytes(csvLine(escaped, QStringLiteral("http://x.test/?a=1&b=\"q\""))));
}

TEST_F(BlogSearch, OutcomeTable)
{
    struct Row {
        const char *situation;
        FakeResponse answer;
        bool result;
        std::optional<QString> block, csv;  // nullopt: the earlier files are untouched
    };
    auto rss = [](const std::vector<BlogEntry> &e) { return FakeResponse{200, "text/xml", blogSearchAnswer(e)}; };
    const BlogEntry one{"Entry one", "http://one.test/1", "First <b>excerpt</b>"};
    const BlogEntry two{"Entry two", "http://two.test/2", "Second excerpt"};
    const Row rows[] = {
        // Each way a fetch can fail is in ResponseDump_test; here, what the source does then.
        {"answer that does not load (HTTP 500)", FakeResponse{500, "text/html", "<html><body>Server Error</body></html>"}, false, std::nullopt, std::nullopt},
        {"no items", rss({}), true, QString(), QString()},
        {"item without description", rss({one, {"T", "http://t.test/", std::nullopt}, two}), true,
         blockLines(kOne) + blockLines(kTwo), csvLine(kOne, kOne.link) + csvLine(kTwo, kTwo.link)},
        {"empty description", rss({{"T", "http://t.test/", ""}}), true,
         QStringLiteral("<p>\r\n<br>\r\n<font size=-1><a href=\"http://t.test/\">T</a></font></p>\r\n"),
         csvLine({QString(), QStringLiteral("http://t.test/"), QStringLiteral("T")}, QStringLiteral("http://t.test/"))},
        {"item without title", rss({{std::nullopt, "http://t.test/", "x"}, two}), true, blockLines(kTwo), csvLine(kTwo, kTwo.link)},
        {"item without origLink", rss({one, {"T", std::nullopt, "x"}}), true, blockLines(kOne), csvLine(kOne, kOne.link)},
        {"comma in values", rss({{"a,b", "http://c.test/,", "x,y"}}), true,
         blockLines({QStringLiteral("x,y"), QStringLiteral("http://c.test/,"), QStringLiteral("a,b")}),
         csvLine({QStringLiteral("x,y"), QStringLiteral("http://c.test/,"), QStringLiteral("a,b")}, QStringLiteral("http://c.test/,"))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        folder.write(QStringLiteral("yahooblog.txt"), kEarlierBlock);
        folder.write(QStringLiteral("yahoos.csv"), kEarlierCsv);
        server.route("/rss", row.answer);
        settings.yahooBlogSearch = server.url(QStringLiteral("/rss"));
        const QString url = settings.yahooBlogSearch + QStringLiteral("?p=k&n=3&page=1");

        EXPECT_EQ(SearchYahooBlogs(QStringLiteral("k"), 3, Environment(settings)), row.result);
        EXPECT_EQ(file("yxxx.txt"), bytes(url + QStringLiteral("\r\n") + QString::fromStdString(row.answer.body)
                                          + QStringLiteral("\r\n")));
        EXPECT_EQ(file("yahooblog.txt"), row.block ? bytes(*row.block) : kEarlierBlock);
        EXPECT_EQ(file("yahoos.csv"), row.csv ? bytes(*row.csv) : kEarlierCsv);
        if (row.block) {
            EXPECT_TRUE(folder.exists(QStringLiteral("yahooblog.txt")));
        }
    }
}

TEST_F(BlogSearch, WritesIntoTheBlockFileWhateverItsCase)
{
    folder.write(QStringLiteral("Yahooblog.txt"), kEarlierBlock);
    ASSERT_TRUE(run());
    EXPECT_EQ(folder.read(QStringLiteral("Yahooblog.txt")), bytes(blockLines(kOne) + blockLines(kTwo)));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*ahooblog.txt")}, QDir::Files), QStringList{QStringLiteral("Yahooblog.txt")});
}

} // namespace
