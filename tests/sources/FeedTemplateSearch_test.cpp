// The blog-search block from a feed template: the address built from the template, RSS
// 2.0, RSS 1.0 and Atom feeds, the 取込数 as a limit, the block byte for byte the Yahoo
// search's for the same entries, and a note when the feed cannot be read.
#include "sources/FeedTemplateSearch.h"

#include "fakes/QtPrinters.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "sources/YahooSM.h"
#include "sources/modUrlEncode.h"

#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

const char *kRss2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>search</title><link>https://feed.test/</link>
<item><title>One &amp; only</title><link>https://one.test/1?a=1&amp;b=2</link><description>First &lt;b&gt;excerpt&lt;/b&gt;</description></item>
<item><title>No excerpt</title><link>https://none.test/</link></item>
<item><title>Two</title><link>https://two.test/2</link><description>Second</description></item>
<item><title>Three</title><link>https://three.test/3</link><description>Third</description></item>
</channel></rss>)";

const char *kRdf = R"(<?xml version="1.0" encoding="UTF-8"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/">
<channel rdf:about="https://b.test/"><title>search</title><link>https://b.test/</link></channel>
<item rdf:about="https://one.test/1"><title>One</title><link>https://one.test/1</link><description>First</description></item>
</rdf:RDF>)";

const char *kAtom = R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom"><title>search</title>
<entry><title>One</title><link rel="self" href="https://self.test/1"/><link rel="alternate" href="https://one.test/1"/><summary>First</summary></entry>
<entry><title>Two</title><link href="https://two.test/2"/><content type="html">Second &lt;i&gt;c&lt;/i&gt;</content></entry>
</feed>)";

class FeedTemplate : public ::testing::Test {
protected:
    TempFolder folder;
    FakeHttpServer feeds;
    Settings settings = testSettings(folder.path());

    void SetUp() override { settings.blogSearchTemplate = feeds.url(QStringLiteral("/q/{keyword}?mode=rss&sort=recent")); }
    bool run(const QString &keyword, qint16 count, QString *note = nullptr)
    {
        return SearchBlogFeed(keyword, count, Environment(settings), note);
    }
    QByteArray file(const char *name) const { return folder.read(QString::fromLatin1(name)); }
};

TEST_F(FeedTemplate, KeywordReplacesThePlaceholderPercentEncoded)
{
    EXPECT_EQ(blogFeedUrl(QStringLiteral("https://b.test/q/{keyword}?mode=rss&k={keyword}"), QStringLiteral("緑 茶/&")),
              QStringLiteral("https://b.test/q/%E7%B7%91%20%E8%8C%B6%2F%26?mode=rss&k=%E7%B7%91%20%E8%8C%B6%2F%26"));
    feeds.route("/q/tea", FakeResponse{200, "application/rss+xml", kRss2});
    ASSERT_TRUE(run(QStringLiteral("tea"), 10));
    ASSERT_EQ(feeds.requests().size(), 1u);
    EXPECT_EQ(feeds.requests()[0].method, "GET");
    EXPECT_EQ(feeds.requests()[0].target, "/q/tea?mode=rss&sort=recent");
    // The dump: the address, then the answer.
    EXPECT_TRUE(file("yxxx.txt").startsWith((feeds.url(QStringLiteral("/q/tea?mode=rss&sort=recent")) + QStringLiteral("\r\n")).toUtf8()));
}

TEST_F(FeedTemplate, EntriesOfEachFeedKindUpToTheCount)
{
    struct Case { const char *kind; const char *feed; qint16 count; QString block; };
    const auto entry = [](const char *excerpt, const char *link, const char *title) {
        return QStringLiteral("<p>\r\n%1<br>\r\n<font size=-1><a href=\"%2\">%3</a></font></p>\r\n")
            .arg(QString::fromUtf8(excerpt), QString::fromUtf8(link), QString::fromUtf8(title));
    };
    const Case cases[] = {
        {"RSS 2.0 (an entry without excerpt left out)", kRss2, 10,
         entry("First <b>excerpt</b>", "https://one.test/1?a=1&amp;b=2", "One &amp; only") + entry("Second", "https://two.test/2", "Two")
             + entry("Third", "https://three.test/3", "Three")},
        {"RSS 2.0, count 2", kRss2, 2,
         entry("First <b>excerpt</b>", "https://one.test/1?a=1&amp;b=2", "One &amp; only") + entry("Second", "https://two.test/2", "Two")},
        {"RSS 2.0, count 0", kRss2, 0, QString()},
        {"RSS 1.0", kRdf, 5, entry("First", "https://one.test/1", "One")},
        {"Atom (the alternate link, content when there is no summary)", kAtom, 5,
         entry("First", "https://one.test/1", "One") + entry("Second <i>c</i>", "https://two.test/2", "Two")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        feeds.route("/q/tea", FakeResponse{200, "application/xml", c.feed});
        ASSERT_TRUE(run(QStringLiteral("tea"), c.count));
        EXPECT_EQ(file("yahooblog.txt"), c.block.toUtf8());
    }
}

// The feed template and the specified search write the same bytes for the same entries.
TEST_F(FeedTemplate, BlockAndListAreByteForByteTheYahooSearchsForTheSameEntries)
{
    FakeContentServices yahoo;
    yahoo.pointAt(settings);
    yahoo.route("/rss", FakeResponse{200, "text/xml", blogSearchAnswer({{"One & only", "https://one.test/1?a=1&b=2", "First <b>x</b>, y"},
                                                                         {"Two", "https://two.test/2", ""}})});
    feeds.route("/q/tea", FakeResponse{200, "application/rss+xml", R"(<rss version="2.0"><channel><title>t</title><link>l</link>
<item><title>One &amp; only</title><link>https://one.test/1?a=1&amp;b=2</link><description>First &lt;b&gt;x&lt;/b&gt;, y</description></item>
<item><title>Two</title><link>https://two.test/2</link><description></description></item></channel></rss>)"});
    for (const char *codePage : {"UTF-8", "CP932"}) {
        settings.codePage = QString::fromLatin1(codePage);
        ASSERT_TRUE(SearchYahooBlogs(UrlEncodeEucJp(QStringLiteral("tea")), 10, Environment(settings)));
        const QByteArray block = file("yahooblog.txt"), list = file("yahoos.csv");
        ASSERT_TRUE(run(QStringLiteral("tea"), 10));
        EXPECT_EQ(file("yahooblog.txt"), block) << codePage;
        EXPECT_EQ(file("yahoos.csv"), list) << codePage;
        EXPECT_TRUE(block.contains("One &amp; only"));
    }
}

TEST_F(FeedTemplate, AFeedThatCannotBeReadLeavesTheEarlierBlockAndANote)
{
    DeadAddress dead;
    struct Row { const char *situation; std::function<void()> arrange; const char *noteHolds; };
    const Row rows[] = {
        {"HTTP error", [&] { feeds.route("/q/tea", FakeResponse{503, "text/html", "<html>down</html>"}); }, "503"},
        {"not XML", [&] { feeds.route("/q/tea", FakeResponse{200, "text/html", "<html><p>not a feed"}); }, "services/blog_search_template"},
        {"unreachable", [&] { settings.blogSearchTemplate = dead.url(QStringLiteral("/q/{keyword}")); }, "127.0.0.1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        folder.write(QStringLiteral("yahooblog.txt"), "earlier\r\n");
        row.arrange();
        QString note;
        EXPECT_FALSE(run(QStringLiteral("tea"), 5, &note));
        EXPECT_EQ(file("yahooblog.txt"), QByteArray("earlier\r\n"));
        EXPECT_TRUE(note.contains(QStringLiteral("services/blog_search_template"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QString::fromLatin1(row.noteHolds))) << note.toStdString();
    }
}

} // namespace
