/*
 * Runs FetchRakutenItems against a local fake server and compares, byte for byte, the two files it
 * leaves in a temporary folder: temp.txt with the service's answer and rakuten.txt with the HTML
 * block built from it. The fixture owns folder, server and settings; a test changes settings, the
 * checkbox flag or the typed tag, calls run(), then reads the files back. Expected blocks come
 * from itemLines and are encoded in the configured code page. Between them the cases fix the
 * request URL, the escaping, the code page, and which of the two files a failed fetch leaves
 * alone.
 */
#include "sources/rakutenSM.h"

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

// Planted as the output of a previous run: finding these bytes again after run() shows that the
// file was not rewritten.
const QByteArray kEarlierBlock = "earlier block\r\n";
const QByteArray kEarlierDump = "earlier dump\r\n";

// Builds the expected lines of one item. The values go in exactly as passed, so a caller gives
// them already escaped and adds the 円 to the price itself. The link is used twice, around the
// image and around the name. The six-argument arg() fills all places in one pass, so a percent
// sign inside a value cannot be taken for a place marker.
QString itemLines(const QString &link, const QString &image, const QString &name, const QString &price,
                  const QString &shopLink, const QString &shopName)
{
    return QStringLiteral("<p><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">\r\n"
                          "<a href=\"%1\"><img src=\"%2\"></a><td><td valign=\"top\">\r\n"
                          "<p><font size=-1><a href=\"%1\">%3</a></font></p>\r\n"
                          "<p>価格：%4</p>\r\n"
                          "<p>ショップ：<font size=-1><a href=\"%5\">%6</a></font></br></p></td></tr></table></p>\r\n")
        .arg(link, image, name, price, shopLink, shopName);
}

// The standard two items: the second without itemPrice and shopUrl.
QString standardBlock()
{
    // A missing price yields an empty price line with no 円, because the unit belongs to the price
    // argument; a missing shop link yields an empty href while the shop name stays.
    return itemLines(QStringLiteral("http://rakuten.test/a/1"), QStringLiteral("http://img.test/tea.jpg"), QStringLiteral("Tea"),
                     QStringLiteral("1200円"), QStringLiteral("http://shop.test/tea"), QStringLiteral("Tea Shop"))
        + itemLines(QStringLiteral("http://rakuten.test/a/2"), QStringLiteral("http://img.test/cup.jpg"), QStringLiteral("Cup"),
                    QString(), QString(), QStringLiteral("Cup Shop"));
}

// Expected path and query, with the parameters in the exact order they are sent. The keyword and
// the affiliate id must be passed already percent-encoded, since they are pasted in as they are.
std::string query(const std::string &hits, const std::string &keyword, const std::string &affiliate)
{
    return "/rws/1.11/rest?developerId=7e2c90d4a1f6b38e5d0c47a9b2e61f08&operation=ItemSearch&version=2007-10-25&hits=" + hits
        + "&keyword=" + keyword + "&sort=%2BitemPrice&affiliateId=" + affiliate;
}

class RakutenItems : public ::testing::Test {
protected:
    // The folder must be declared before settings: members are initialised in declaration order,
    // and settings takes its path from the folder.
    TempFolder folder;
    FakeContentServices server;
    Settings settings = testSettings(folder.path());
    bool wanted = true;
    QString typedTag;

    void SetUp() override
    {
        server.pointAt(settings);
    }
    bool run(const QString &keyword = QStringLiteral("key"), qint16 count = 5)
    {
        // The Environment is built anew from settings on each call, so a test can change settings
        // between two runs and the next run sees it.
        return FetchRakutenItems(wanted, typedTag, keyword, count, Environment(settings));
    }
    QByteArray file(const char *name) const { return folder.read(QString::fromLatin1(name)); }
    // Encodes with the code page set at the moment of the call, so expected bytes must be computed
    // after a test changes settings.codePage.
    QByteArray bytes(const QString &text) const { return CodePage(settings.codePage).encode(text); }
};

TEST_F(RakutenItems, NothingWhenTheBoxIsClear)
{
    // With the box clear the call returns false before any request is made, and neither file is
    // touched.
    wanted = false;
    folder.write(QStringLiteral("rakuten.txt"), kEarlierBlock);
    folder.write(QStringLiteral("temp.txt"), kEarlierDump);
    EXPECT_FALSE(run());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(file("rakuten.txt"), kEarlierBlock);
    EXPECT_EQ(file("temp.txt"), kEarlierDump);
}

TEST_F(RakutenItems, PostAndGetOfTheQueryUrl)
{
    const std::string defaultId = "5b17c09a.4e2d86f3.5b17c09c.9f03a7d2";
    struct Case { const char16_t *affiliate; QString keyword; qint16 count; std::string target; };
    // The keyword arrives already encoded and is not encoded again: お茶 is passed as
    // %E3%81%8A%E8%8C%B6 and appears so in the URL, not as %25E3 and so on. The typed id, by
    // contrast, is encoded by the source, and an empty one is replaced by the default id. Counts
    // are sent unchanged, including 0 and -3, and an empty keyword still leaves its parameter in
    // place.
    const Case cases[] = {
        {u"", UrlEncodeUtf8(QStringLiteral("お茶")), 5, query("5", "%E3%81%8A%E8%8C%B6", defaultId)},
        {u"1a2b3c4d.5e6f7a8b", QStringLiteral("tea"), 0, query("0", "tea", "1a2b3c4d.5e6f7a8b")},
        {u"", QString(), -3, query("-3", "", defaultId)},
        // A typed id stays one query value: characters that would end it are encoded.
        {u"id&x=1 2", QStringLiteral("tea"), 30, query("30", "tea", "id%26x%3D1+2")},
    };
    for (const Case &c : cases) {
        // Without this, the requests of the previous case would still be in the list that is
        // checked below.
        server.clearRequests();
        typedTag = QString::fromUtf16(c.affiliate);
        ASSERT_TRUE(run(c.keyword, c.count));
        EXPECT_TRUE(FetchedByPostAndGet(server.requests(), c.target));
    }
}

TEST_F(RakutenItems, DumpAndBlockInEachCodePage)
{
    // The fields of an item run name, link, shop name, shop link, price, image, which differs from
    // the parameter order of itemLines.
    const std::vector<RakutenItem> items = {{"緑茶", "http://rakuten.test/a/j", "茶屋", "http://shop.test/j", "980", "http://img.test/j.jpg"},
                                            {"Tea", "http://rakuten.test/a/1", "Tea Shop", "http://shop.test/tea", "1200", "http://img.test/tea.jpg"}};
    server.route("/rws/1.11/rest", FakeResponse{200, "text/xml", rakutenAnswer(items)});
    const QString expected = itemLines(QStringLiteral("http://rakuten.test/a/j"), QStringLiteral("http://img.test/j.jpg"), QStringLiteral("緑茶"),
                                       QStringLiteral("980円"), QStringLiteral("http://shop.test/j"), QStringLiteral("茶屋"))
        + itemLines(QStringLiteral("http://rakuten.test/a/1"), QStringLiteral("http://img.test/tea.jpg"), QStringLiteral("Tea"),
                    QStringLiteral("1200円"), QStringLiteral("http://shop.test/tea"), QStringLiteral("Tea Shop"));
    // The same answer is served in both rounds, so the difference in the files comes from the code
    // page alone. It applies to the dump as well as to the block: temp.txt holds the re-encoded
    // text of the answer plus a CRLF, not the bytes received.
    for (const char *codePage : {"UTF-8", "CP932"}) {
        settings.codePage = QString::fromLatin1(codePage);
        ASSERT_TRUE(run()) << codePage;
        EXPECT_EQ(file("rakuten.txt"), bytes(expected)) << codePage;
        EXPECT_EQ(file("temp.txt"), bytes(QString::fromStdString(rakutenAnswer(items)) + QStringLiteral("\r\n"))) << codePage;
    }
    // The last round left CP932 output in the folder. This check asks for that encoding directly
    // instead of through settings.codePage, so it would notice if the configured name led to a
    // different encoding on both sides of the comparison above.
    EXPECT_TRUE(file("rakuten.txt").contains(CodePage::cp932().encode(QStringLiteral("価格：980円"))));
}

TEST_F(RakutenItems, PlainValuesEscapedAttributeValuesAttributeEscaped)
{
    server.route("/rws/1.11/rest", FakeResponse{200, "text/xml",
        rakutenAnswer({{"<Tea> & cake", "http://r.test/?a=1&b=\"2\"", "A&B", "http://s.test/?q=\"x\"", "1,000", "http://i.test/?s=1&t=2"}})});
    ASSERT_TRUE(run());
    // Quotes and ampersands in the link, image and shop addresses become entities, as a bare quote
    // would end the attribute. The price is kept as text: 1,000 keeps its comma and only gains the
    // 円.
    EXPECT_EQ(file("rakuten.txt"), bytes(itemLines(QStringLiteral("http://r.test/?a=1&amp;b=&quot;2&quot;"), QStringLiteral("http://i.test/?s=1&amp;t=2"),
                                                   QStringLiteral("&lt;Tea&gt; &amp; cake"), QStringLiteral("1,000円"),
                                                   QStringLiteral("http://s.test/?q=&quot;x&quot;"), QStringLiteral("A&amp;B"))));
}

TEST_F(RakutenItems, OutcomeTable)
{
    struct Row {
        const char *situation;
        FakeResponse answer;
        bool result;
        std::optional<QString> block;       // nullopt: the earlier block is untouched
    };
    auto xml = [](const std::vector<RakutenItem> &items) { return FakeResponse{200, "text/xml", rakutenAnswer(items)}; };
    // An answer that does not load gives false and keeps the earlier block. One that loads but
    // holds no items, the service's error answer included, gives true and empties rakuten.txt: an
    // empty QString here means an empty block, while nullopt means no write.
    const Row rows[] = {
        // Each way a fetch can fail is in ResponseDump_test; here, what the source does then.
        {"answer that does not load (HTTP 500)", FakeResponse{500, "text/html", "<html><body>Server Error</body></html>"}, false, std::nullopt},
        {"no items", xml({}), true, QString()},
        {"error answer of the service", FakeResponse{200, "text/xml",
            "<Response><header:Header><Status>NotFound</Status><StatusMsg>no item</StatusMsg></header:Header></Response>"}, true, QString()},
        {"standard items: one without price and shop link", xml(standardRakutenItems()), true, standardBlock()},
        {"item with no elements at all", xml({{}}), true, itemLines(QString(), QString(), QString(), QString(), QString(), QString())},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        // Both files are reset for each row, so the output of one row cannot pass for that of the
        // next.
        folder.write(QStringLiteral("rakuten.txt"), kEarlierBlock);
        folder.write(QStringLiteral("temp.txt"), kEarlierDump);
        server.route("/rws/1.11/rest", row.answer);
        settings.rakutenEndpoint = server.url(QStringLiteral("/rws/1.11/rest"));

        EXPECT_EQ(run(), row.result);
        // The dump is expected in every row, even for the HTTP 500 whose block is not written, so
        // temp.txt shows what the service said when a fetch fails.
        EXPECT_EQ(file("temp.txt"), bytes(QString::fromStdString(row.answer.body) + QStringLiteral("\r\n")));
        EXPECT_EQ(file("rakuten.txt"), row.block ? bytes(*row.block) : kEarlierBlock);
    }
}

} // namespace
