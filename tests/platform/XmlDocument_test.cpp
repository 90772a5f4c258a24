#include "platform/XmlDocument.h"

#include "fakes/FakeHttpServer.h"
#include "fakes/QtPrinters.h"
#include "fakes/LoopbackServer.h"
#include "fakes/ServiceFixtures.h"
#include "platform/CodePage.h"
#include "platform/Settings.h"
#include "platform/http/XmlFetch.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

XmlDocument parsed(const QByteArray &bytes, const QString &contentType = QString())
{
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(bytes, contentType)) << qPrintable(doc.parseError().reason);
    return doc;
}

Settings quick()
{
    Settings s;
    s.networkTimeoutSeconds = 10;
    return s;
}

TEST(XmlDocument, DefaultNamespaceElementsMatchPlainNames)
{
    const XmlDocument doc = parsed(QByteArray::fromStdString(amazonAnswer(standardAmazonItems())));
    const XmlNodeList items = doc.selectNodes(QStringLiteral("//Item"));
    ASSERT_EQ(items.length(), 4);
    EXPECT_EQ(items.item(0).selectSingleNode(QStringLiteral("ItemAttributes/Title")).text(), QStringLiteral("Album"));
    EXPECT_EQ(items.item(1).selectSingleNode(QStringLiteral("DetailPageURL")).text(), QStringLiteral("http://amazon.test/dp/2"));
    EXPECT_EQ(items.item(2).selectSingleNode(QStringLiteral("MediumImage/URL")).text(), QStringLiteral("http://img.test/3.jpg"));
    EXPECT_TRUE(items.item(3).selectSingleNode(QStringLiteral("MediumImage/URL")).isNull());
    EXPECT_TRUE(items.item(4).isNull());
    EXPECT_TRUE(items.item(-1).isNull());
}

TEST(XmlDocument, PrefixedNamesMatchAsWritten)
{
    const XmlDocument blog = parsed(QByteArray::fromStdString(blogSearchAnswer(standardBlogEntries())));
    const XmlNode item = blog.selectSingleNode(QStringLiteral("//item"));
    ASSERT_FALSE(item.isNull());
    EXPECT_EQ(item.selectSingleNode(QStringLiteral("redirector:origLink")).text(), QStringLiteral("http://one.test/1"));
    EXPECT_TRUE(item.selectSingleNode(QStringLiteral("origLink")).isNull());

    const XmlDocument feed = parsed(QByteArray::fromStdString(rssFeed("S", "http://s/", standardFeedEntries())));
    EXPECT_EQ(feed.selectNodes(QStringLiteral("//item")).length(), 3);
    EXPECT_EQ(feed.selectSingleNode(QStringLiteral("//item")).selectSingleNode(QStringLiteral("dc:date")).text(),
              QStringLiteral("2008-01-01T00:00:00+09:00"));
    // A prefix that no element carries matches nothing (and needs no declaration).
    EXPECT_TRUE(feed.selectSingleNode(QStringLiteral("//item/zz:date")).isNull());

    const XmlDocument rpc = parsed("<methodResponse><params><param><value><array><data>"
                                   "<value><struct><member><name>a</name></member></struct></value>"
                                   "<value><struct/></value></data></array></value></param></params></methodResponse>");
    EXPECT_EQ(rpc.selectNodes(QStringLiteral("//value/struct")).length(), 2);
}

TEST(XmlDocument, TextJoinsDescendantsInDocumentOrder)
{
    struct Case { const char *xml; const char16_t *text; };
    const Case cases[] = {
        {"<a>plain</a>", u"plain"},
        {"<a>\n  <b>x</b>\n  <c>y<d>z</d></c>\n</a>", u"xyz"},              // white-space-only nodes dropped
        {"<a><![CDATA[<p>html</p>]]> tail</a>", u"<p>html</p> tail"},       // CDATA included
        {"<a>x<!-- note -->y<?pi data?>z</a>", u"xyz"},                      // comments and PIs are not text
        {"<a>&amp;&lt;&#x3042;&quot;</a>", u"&<\u3042\""},                   // references decoded
        {"<a><b/></a>", u""},
        {"<a></a>", u""},
        {"<a><![CDATA[only]]></a>", u"only"},
        {"<a><b>x</b></a>", u"x"},
        {"<a>\xEF\xBB\xBFword</a>", u"\uFEFFword"},                        // U+FEFF in text is a character
        {"<a><b>\xEF\xBB\xBF</b>x</a>", u"\uFEFFx"},
        {"<a>\xEF\xBB\xBF\xEF\xBB\xBFw</a>", u"\uFEFF\uFEFFw"},
    };
    for (const Case &c : cases) {
        const XmlDocument doc = parsed(c.xml);
        EXPECT_EQ(doc.documentElement().text(), QStringView(c.text).toString()) << c.xml; // fromUtf16 would drop a U+FEFF
    }
}

// A path that is one name finds child elements of that name only, whatever its length
// or script; anything else is XPath.
TEST(XmlDocument, OneNamePathsFindChildElements)
{
    const std::string longName(80, 'n');
    const XmlDocument doc = parsed(QByteArray::fromStdString(
        "<r><t>1</t><t>2</t><x><t>deep</t></x><dc:date>d</dc:date><\u540d\u524d>jp</\u540d\u524d><" + longName + ">long</"
        + longName + "><t2>other</t2></r>"));
    const XmlNode root = doc.documentElement();
    struct Case { QString path; int count; const char *first; };
    const Case cases[] = {
        {QStringLiteral("t"), 2, "1"},
        {QStringLiteral("dc:date"), 1, "d"},
        {QString::fromUtf8("\u540d\u524d"), 1, "jp"},
        {QString::fromStdString(longName), 1, "long"},
        {QStringLiteral("x/t"), 1, "deep"},
        {QStringLiteral("T"), 0, ""},
        {QStringLiteral("date"), 0, ""},
        {QStringLiteral("t2"), 1, "other"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(root.selectNodes(c.path).length(), c.count) << qPrintable(c.path);
        EXPECT_EQ(root.selectSingleNode(c.path).text(), QString::fromUtf8(c.first)) << qPrintable(c.path);
        EXPECT_EQ(root.selectSingleNode(c.path).isNull(), c.count == 0) << qPrintable(c.path);
    }
}

// The tree is parsed in its own copy of the bytes: the caller's bytes may change, and
// nodes keep the tree alive after the document is gone.
TEST(XmlDocument, NodesOutliveTheCallersBytesAndTheDocument)
{
    XmlNode kept;
    {
        QByteArray bytes("<r><t>kept</t></r>");
        XmlDocument doc;
        ASSERT_TRUE(doc.loadXml(bytes));
        bytes.fill('x');
        kept = doc.selectSingleNode(QStringLiteral("//t"));
    }
    EXPECT_EQ(kept.text(), QStringLiteral("kept"));
}

TEST(XmlDocument, EncodingFromDeclarationThenCharsetThenUtf8)
{
    const QString japanese = QStringLiteral("日本語のテキスト①");
    const QByteArray sjis = CodePage::cp932().encode(japanese);
    const QByteArray euc = CodePage(QStringLiteral("EUC-JP-MS")).encode(japanese);
    struct Case { QByteArray bytes; const char *contentType; };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>" + sjis + "</a>", ""},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>" + sjis + "</a>", "text/xml; charset=UTF-8"}, // declaration first
        {"<?xml version='1.0' encoding='EUC-JP'?><a>" + euc + "</a>", ""},
        {"<a>" + euc + "</a>", "text/xml; charset=EUC-JP"},
        {"<a>" + sjis + "</a>", "Shift_JIS"},
        {"<a>" + japanese.toUtf8() + "</a>", ""},
        {"\xEF\xBB\xBF<a>" + japanese.toUtf8() + "</a>", ""},
    };
    for (const Case &c : cases) {
        const XmlDocument doc = parsed(c.bytes, QString::fromLatin1(c.contentType));
        EXPECT_EQ(doc.documentElement().text(), japanese) << c.contentType;
    }
    XmlDocument unknown;
    EXPECT_FALSE(unknown.loadXml("<?xml version=\"1.0\" encoding=\"x-nothing\"?><a/>"));
    EXPECT_TRUE(unknown.parseError().reason.contains(QStringLiteral("x-nothing")));
}

TEST(XmlDocument, InvalidUtf8BecomesReplacementCharacters)
{
    const XmlDocument doc = parsed("<a>ok\xFF\xC3(end</a>");
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("ok\uFFFD\uFFFD(end"));
}

TEST(XmlDocument, BodiesThatAreNotXmlFailWithAReason)
{
    const char *bodies[] = {"", "hello, this is plain text", "<html><body>Error<br></body></html>",
                            "<a><b></a>", "<rss><channel>", "\x01\x02\x03"};
    for (const char *body : bodies) {
        XmlDocument doc;
        EXPECT_FALSE(doc.loadXml(QByteArray(body))) << body;
        EXPECT_FALSE(doc.parseError().reason.isEmpty()) << body;
        EXPECT_TRUE(doc.selectNodes(QStringLiteral("//a")).length() == 0);
        EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//a")).isNull());
    }
}

TEST(XmlDocument, LoadFromUrlIsOneGetAndFailsOnErrorStatusOrNoConnection)
{
    FakeHttpServer server;
    server.route("/feed", FakeResponse{200, "text/xml; charset=EUC-JP",
                                      "<r><t>" + CodePage(QStringLiteral("EUC-JP")).encode(QStringLiteral("あ")).toStdString() + "</t></r>"});
    server.route("/broken", FakeResponse{500, "text/html", "<html><body><h1>Internal Server Error</h1></body></html>"});
    server.route("/notxml", FakeResponse{200, "text/html", "<html><p>not xml<br></html>"});

    XmlDocument doc;
    ASSERT_TRUE(loadXmlFrom(doc, server.url(QStringLiteral("/feed?x=1&y=%2B")), quick())) << qPrintable(doc.parseError().reason);
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//t")).text(), QStringLiteral("あ"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/feed?x=1&y=%2B");

    EXPECT_FALSE(loadXmlFrom(doc, server.url(QStringLiteral("/broken")), quick()));
    EXPECT_TRUE(doc.parseError().reason.contains(QStringLiteral("500"))) << qPrintable(doc.parseError().reason);
    EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//h1")).isNull()); // the failed load left no document

    EXPECT_FALSE(loadXmlFrom(doc, server.url(QStringLiteral("/notxml")), quick()));
    EXPECT_FALSE(doc.parseError().reason.isEmpty());

    const DeadAddress dead;
    EXPECT_FALSE(loadXmlFrom(doc, dead.url(QStringLiteral("/feed")), quick()));
    EXPECT_TRUE(doc.parseError().reason.contains(QStringLiteral("127.0.0.1"))) << qPrintable(doc.parseError().reason);
}

TEST(XmlDocument, TenMegabyteAnswerLoads)
{
    std::vector<FeedEntry> entries;
    const std::string filler(1000, 'x');
    for (int i = 0; i < 10500; ++i)
        entries.push_back({"t" + std::to_string(i), "http://l/" + std::to_string(i), filler});
    const std::string body = rssFeed("S", "http://s/", entries);
    ASSERT_GT(body.size(), 10u * 1024 * 1024);
    FakeHttpServer server;
    server.route("/big", FakeResponse{200, "text/xml", body});

    QElapsedTimer timer;
    timer.start();
    XmlDocument doc;
    ASSERT_TRUE(loadXmlFrom(doc, server.url(QStringLiteral("/big")), quick())) << qPrintable(doc.parseError().reason);
    const XmlNodeList items = doc.selectNodes(QStringLiteral("//item"));
    ASSERT_EQ(items.length(), 10500);
    EXPECT_EQ(items.item(10499).selectSingleNode(QStringLiteral("title")).text(), QStringLiteral("t10499"));
    const QString all = doc.documentElement().text();
    EXPECT_GT(all.size(), qsizetype(10500) * 1000);
    EXPECT_TRUE(all.endsWith(QStringLiteral("t10499http://l/10499") + QString::fromStdString(filler)
                             + QStringLiteral("2008-01-01T00:00:00+09:00")));
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(XmlDocument, DeepNestingParsesWithoutRecursion)
{
    const int depth = 100000;
    QByteArray xml;
    xml.reserve(depth * 8 + 16);
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    xml += "<item>x</item>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";

    QElapsedTimer timer;
    timer.start();
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(xml)) << qPrintable(doc.parseError().reason);
    EXPECT_EQ(doc.selectNodes(QStringLiteral("//item")).length(), 1);
    EXPECT_EQ(doc.selectNodes(QStringLiteral("//a")).length(), depth);
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("x"));
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//item")).text(), QStringLiteral("x"));
    EXPECT_LT(timer.elapsed(), 10000);
}

} // namespace
