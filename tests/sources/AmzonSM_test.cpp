#include "sources/AmzonSM.h"

#include "fakes/QtPrinters.h"
#include "fakes/LoopbackServer.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "sources/modUrlEncode.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const QByteArray kEarlierBlock = "earlier block\r\n";
const QByteArray kEarlierDump = "earlier dump\r\n";

QString itemLines(const QString &link, const QString &image, const QString &title, const QString &creator)
{
    return QStringLiteral("<p>\r\n<a href=\"%1\"><img src=\"%2\"></a><br>\r\n"
                          "<font size=-1><a href=\"%1\">%3</a></font></p>\r\n%4</p>\r\n")
        .arg(link, image, title, creator);
}

// The standard four items: artist and author, author only, neither, no image.
QString standardBlock()
{
    return itemLines(QStringLiteral("http://amazon.test/dp/1"), QStringLiteral("http://img.test/1.jpg"), QStringLiteral("Album"), QStringLiteral("Singer"))
        + itemLines(QStringLiteral("http://amazon.test/dp/2"), QStringLiteral("http://img.test/2.jpg"), QStringLiteral("Novel"), QStringLiteral("Writer"))
        + itemLines(QStringLiteral("http://amazon.test/dp/3"), QStringLiteral("http://img.test/3.jpg"), QStringLiteral("Thing"), QString())
        + itemLines(QStringLiteral("http://amazon.test/dp/4"), QString(), QStringLiteral("Bare"), QStringLiteral("Band"));
}

std::string query(const std::string &tag, const std::string &keyword)
{
    return "/onca/xml?Service=AWSECommerceService&SubscriptionId=1KQ7M4RZ8WX2BN6TJ3HD&AssociateTag=" + tag
        + "&Version=2007-01-15&Operation=ItemSearch&ResponseGroup=Large&SearchIndex=Blended&ItemPage=1&Keywords="
        + keyword + "&ContentType=text/xml";
}

class AmazonItems : public ::testing::Test {
protected:
    TempFolder folder;
    FakeContentServices server;
    Settings settings = testSettings(folder.path());
    bool wanted = true;
    QString typedTag;

    void SetUp() override
    {
        server.pointAt(settings);
    }
    bool run(const QString &keyword = QStringLiteral("key")) { return FetchAmazonItems(wanted, typedTag, keyword, Environment(settings)); }
    QByteArray file(const char *name) const { return folder.read(QString::fromLatin1(name)); }
    QByteArray bytes(const QString &text) const { return CodePage(settings.codePage).encode(text); }
};

TEST_F(AmazonItems, NothingWhenTheBoxIsClear)
{
    wanted = false;
    folder.write(QStringLiteral("amazon.txt"), kEarlierBlock);
    EXPECT_FALSE(run());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(file("amazon.txt"), kEarlierBlock);
    EXPECT_FALSE(folder.exists(QStringLiteral("xxx.txt")));
}

TEST_F(AmazonItems, PostAndGetOfTheQueryUrl)
{
    struct Case { const char16_t *tag; QString keyword; std::string target; };
    const Case cases[] = {
        {u"", UrlEncodeUtf8(QStringLiteral("あ い")), query("4821kqt-22", "%E3%81%82+%E3%81%84")},
        {u"mytag-22", QStringLiteral("x"), query("mytag-22", "x")},
        {u"", QString(), query("4821kqt-22", "")},
        // A typed tag stays one query value: characters that would end it are encoded.
        {u"a b&c=d", QStringLiteral("x"), query("a+b%26c%3Dd", "x")},
    };
    for (const Case &c : cases) {
        server.clearRequests();
        typedTag = QString::fromUtf16(c.tag);
        ASSERT_TRUE(run(c.keyword));
        EXPECT_TRUE(FetchedByPostAndGet(server.requests(), c.target));
    }
    EXPECT_EQ(amazonItemSearchUrl(QStringLiteral("T"), QStringLiteral("K"), Environment(settings)),
              server.url(QString::fromStdString(query("T", "K"))));
}

TEST_F(AmazonItems, DumpAndBlockInEachCodePage)
{
    server.route("/onca/xml", FakeResponse{200, "text/xml", amazonAnswer({{"名曲集", "http://amazon.test/dp/j", "歌手", std::nullopt, "http://img.test/j.jpg"},
                                                                         {"Album", "http://amazon.test/dp/1", "Singer", "Writer", "http://img.test/1.jpg"}})});
    const QString expected = itemLines(QStringLiteral("http://amazon.test/dp/j"), QStringLiteral("http://img.test/j.jpg"), QStringLiteral("名曲集"), QStringLiteral("歌手"))
        + itemLines(QStringLiteral("http://amazon.test/dp/1"), QStringLiteral("http://img.test/1.jpg"), QStringLiteral("Album"), QStringLiteral("Singer"));
    for (const char *codePage : {"UTF-8", "CP932"}) {
        settings.codePage = QString::fromLatin1(codePage);
        ASSERT_TRUE(run()) << codePage;
        EXPECT_EQ(file("amazon.txt"), bytes(expected)) << codePage;
        EXPECT_EQ(file("xxx.txt"), bytes(QString::fromStdString(amazonAnswer({{"名曲集", "http://amazon.test/dp/j", "歌手", std::nullopt, "http://img.test/j.jpg"},
                                                                                {"Album", "http://amazon.test/dp/1", "Singer", "Writer", "http://img.test/1.jpg"}}))
                                         + QStringLiteral("\r\n")))
            << codePage;
    }
    EXPECT_TRUE(file("amazon.txt").contains(CodePage::cp932().encode(QStringLiteral("名曲集"))));
}

TEST_F(AmazonItems, PlainValuesEscapedAttributeValuesAttributeEscaped)
{
    server.route("/onca/xml", FakeResponse{200, "text/xml", amazonAnswer({{"Rock & <Roll>", "http://a.test/?x=1&y=\"2\"", "A&B", std::nullopt, "http://i.test/a.jpg?s=1&t=2"}})});
    ASSERT_TRUE(run());
    EXPECT_EQ(file("amazon.txt"), bytes(itemLines(QStringLiteral("http://a.test/?x=1&amp;y=&quot;2&quot;"), QStringLiteral("http://i.test/a.jpg?s=1&amp;t=2"),
                                                  QStringLiteral("Rock &amp; &lt;Roll&gt;"), QStringLiteral("A&amp;B"))));
}

TEST_F(AmazonItems, OutcomeTable)
{
    struct Row {
        const char *situation;
        FakeResponse answer;
        bool result;
        std::optional<QString> block;       // nullopt: the earlier block is untouched
    };
    auto xml = [](const std::vector<AmazonItem> &items) { return FakeResponse{200, "text/xml", amazonAnswer(items)}; };
    const Row rows[] = {
        // Each way a fetch can fail is in ResponseDump_test; here, what the source does then.
        {"answer that does not load (HTTP 500)", FakeResponse{500, "text/html", "<html><body>Server Error</body></html>"}, false, std::nullopt},
        {"no items", xml({}), true, QString()},
        {"error answer of the service", FakeResponse{200, "text/xml",
            "<ItemSearchErrorResponse xmlns=\"http://ecs.amazonaws.com/doc/2007-01-15/\"><Error><Code>AWS.InvalidParameterValue</Code></Error></ItemSearchErrorResponse>"},
         true, QString()},
        {"standard items: artist wins, author only, neither, no image", xml(standardAmazonItems()), true, standardBlock()},
        {"item with no elements at all", xml({{}}), true, itemLines(QString(), QString(), QString(), QString())},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        folder.write(QStringLiteral("amazon.txt"), kEarlierBlock);
        folder.write(QStringLiteral("xxx.txt"), kEarlierDump);
        server.route("/onca/xml", row.answer);
        settings.amazonEndpoint = server.url(QStringLiteral("/onca/xml"));

        EXPECT_EQ(run(), row.result);
        EXPECT_EQ(file("xxx.txt"), bytes(QString::fromStdString(row.answer.body) + QStringLiteral("\r\n")));
        EXPECT_EQ(file("amazon.txt"), row.block ? bytes(*row.block) : kEarlierBlock);
        EXPECT_TRUE(folder.exists(QStringLiteral("amazon.txt")));
    }
}

TEST_F(AmazonItems, FailedLoadWithNoEarlierBlockLeavesNoFile)
{
    const DeadAddress dead;
    settings.amazonEndpoint = dead.url(QStringLiteral("/onca/xml"));
    EXPECT_FALSE(run());
    EXPECT_FALSE(folder.exists(QStringLiteral("amazon.txt")));
    EXPECT_EQ(file("xxx.txt"), QByteArray("\r\n"));
}

// A hostile answer: Item elements nested 100,000 deep. It takes about as long as the same
// items one after another (measured in the same run, so a busy machine slows both), not
// the square of it; and it does not overflow the stack.
TEST_F(AmazonItems, DeeplyNestedAnswerTakesAboutAsLongAsAFlatOne)
{
    std::string deep, flat;
    for (int i = 0; i < 100000; ++i) {
        deep += "<Item><DetailPageURL>u</DetailPageURL>";
        flat += "<Item><DetailPageURL>u</DetailPageURL></Item>";
    }
    for (int i = 0; i < 100000; ++i)
        deep += "</Item>";
    const auto timed = [&](const std::string &items) {
        server.route("/onca/xml", FakeResponse{200, "text/xml", "<ItemSearchResponse><Items>" + items + "</Items></ItemSearchResponse>"});
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(run());
        EXPECT_EQ(file("amazon.txt").count("\r\n"), 400000);
        return timer.elapsed();
    };
    const qint64 flatMs = timed(flat);
    const qint64 deepMs = timed(deep);
    EXPECT_LT(deepMs, 10 * flatMs + 5000) << "flat " << flatMs << " ms, nested " << deepMs << " ms";
}

} // namespace
