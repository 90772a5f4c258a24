/*
 * Runs FetchFeedDigest against a local fake server and checks the digest it writes to temp.txt,
 * together with the order of its requests: the ping address first, then the feed. Items are
 * written from the last to the first, three lines each, and a line linking to the site closes the
 * digest. The outcome table separates failures that occur before the file is touched, which keep
 * the earlier digest, from failures in the middle of the items, which leave a partial one.
 */
#include "sources/rssM.h"

#include "fakes/QtPrinters.h"
#include "fakes/LoopbackServer.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/CodePage.h"
#include "platform/Environment.h"

#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// Placed in temp.txt before each row of the outcome table, to tell a file that was left alone from
// one that was rewritten.
const char *kEarlier = "earlier digest\r\n";

// Expected output of one feed item: three CRLF-terminated lines, with the excerpt ahead of the
// link and title. Nothing is escaped here, so callers pass the text as it should stand in the
// file.
QString entryLines(const char *excerpt, const char *link, const char *title)
{
    return QStringLiteral("<p>\r\n%1<br>\r\n<font size=-1><a href=\"%2\">%3</a></font></p>\r\n")
        .arg(QString::fromUtf8(excerpt), QString::fromUtf8(link), QString::fromUtf8(title));
}

// Closes a digest that ran to its end; its absence from an expected value means the run stopped
// early.
const QString kSiteLine = QStringLiteral("<a href=\"http://blog.test/\">Site</a>\r\n");

class FeedDigest : public ::testing::Test {
protected:
    // Declared ahead of settings, which needs the folder's path when it is initialised.
    TempFolder folder;
    FakeContentServices server;
    Settings settings = testSettings(folder.path());

    void SetUp() override { server.pointAt(settings); }

    void serveFeed(const std::vector<FeedEntry> &entries)
    {
        // Routes are matched by path without the query, so this answers the feed request for
        // /?mode=rss.
        server.route("/", FakeResponse{200, "application/rss+xml", rssFeed("Site", "http://blog.test/", entries)});
    }
    // Both the address and the Environment are taken from settings at the time of the call, so
    // changes made by a test apply to its next run.
    bool run() { return FetchFeedDigest(settings.feedCheckUrl, Environment(settings)); }
    QByteArray digest() const { return folder.read(QStringLiteral("temp.txt")); }
    QByteArray bytes(const QString &text) const { return CodePage(settings.codePage).encode(text); }
};

TEST_F(FeedDigest, ThreeItemsGiveTenLinesLastItemFirst)
{
    ASSERT_TRUE(run());
    EXPECT_EQ(digest(), bytes(entryLines("excerpt C", "http://blog.test/c", "C") + entryLines("excerpt B", "http://blog.test/b", "B")
                              + entryLines("excerpt A", "http://blog.test/a", "A") + kSiteLine));
    // Three items of three lines each plus the site line: 3 * 3 + 1 = 10.
    EXPECT_EQ(digest().count("\r\n"), 10);

    const auto requests = server.requests();
    // Stops the test here if the number differs, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/index.rdf");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/?mode=rss");
}

TEST_F(FeedDigest, CodePageOfTheWorkingFiles)
{
    for (const char *codePage : {"UTF-8", "CP932"}) {
        settings.codePage = QString::fromLatin1(codePage);
        serveFeed({{"日記", "http://blog.test/j", "今日は<b>晴れ</b>"}});
        ASSERT_TRUE(run()) << codePage;
        const QString expected = entryLines("今日は<b>晴れ</b>", "http://blog.test/j", "日記") + kSiteLine;
        EXPECT_EQ(digest(), CodePage(settings.codePage).encode(expected)) << codePage;
    }
    // CP932 was the last round, so these two checks read its file. The first shows that the digest
    // begins directly with markup, with no byte order mark ahead of it.
    EXPECT_EQ(digest().left(4), QByteArray("<p>\r"));
    // Compares with literal bytes, so it does not depend on CodePage, which produced the expected
    // value in the loop.
    EXPECT_TRUE(digest().contains(QByteArray("\x93\xfa\x8b\x4c"))); // 日記 in Shift_JIS
}

TEST_F(FeedDigest, TitlesAreEscapedLinksAttributeEscapedExcerptsAsReceived)
{
    // The three fields are treated differently. The title is plain text, so & and < become
    // entities; the link also has its quotes replaced, as it stands inside an attribute; the
    // excerpt is HTML already, so its tags stay and its &amp; is not turned into &amp;amp;.
    serveFeed({{"Tom & Jerry <3", "http://blog.test/?a=1&b=\"2\"", "<i>raw</i> &amp; kept"}});
    ASSERT_TRUE(run());
    EXPECT_EQ(digest(), bytes(QStringLiteral("<p>\r\n<i>raw</i> &amp; kept<br>\r\n"
                                             "<font size=-1><a href=\"http://blog.test/?a=1&amp;b=&quot;2&quot;\">"
                                             "Tom &amp; Jerry &lt;3</a></font></p>\r\n")
                              + kSiteLine));
}

TEST_F(FeedDigest, OutcomeTable)
{
    const std::string ok = rssFeed("Site", "http://blog.test/", standardFeedEntries());
    // In the rows below A is the first item of the feed and C the last, so C is handled first, and
    // a fault in B shows up after C's lines are already written.
    const FeedEntry a{"A", "http://blog.test/a", "excerpt A"};
    const FeedEntry c{"C", "http://blog.test/c", "excerpt C"};
    const QString linesC = entryLines("excerpt C", "http://blog.test/c", "C");
    const QString linesB = entryLines("excerpt B", "http://blog.test/b", "B");
    struct Row {
        const char *situation;
        std::optional<FakeResponse> feed; // nullopt: nobody listens on the feed's port
        std::optional<FakeResponse> ping; // nullopt: nobody listens on the ping's port
        bool pingConfigured;
        bool result;
        std::optional<QString> digest; // nullopt: the earlier file is untouched
    };
    const FakeResponse rdf{200, "application/rdf+xml", rdfFeed()};
    auto feed = [](const std::string &body) { return FakeResponse{200, "text/xml", body}; };
    // A ping that gets no connection ends the run before the file is touched, but one that answers
    // 500 is ignored. A feed that does not load, or lacks the channel, its title or its link, also
    // keeps the earlier file. Among the items, one without a description is skipped and the run
    // goes on; one without title or link ends it with only C written. A missing dc:date ends it
    // later, after B's own lines are out, so C and B remain.
    const Row rows[] = {
        {"ping cannot be requested", feed(ok), std::nullopt, true, false, std::nullopt},
        {"ping answers 500: not used", feed(ok), FakeResponse{500, "text/html", "<html>err</html>"}, true, true,
         linesC + linesB + entryLines("excerpt A", "http://blog.test/a", "A") + kSiteLine},
        {"no ping configured", feed(rssFeed("Site", "http://blog.test/", {a})), rdf, false, true,
         entryLines("excerpt A", "http://blog.test/a", "A") + kSiteLine},
        {"feed cannot be requested", std::nullopt, rdf, true, false, std::nullopt},
        {"feed answers 500 with HTML", FakeResponse{500, "text/html", "<html><body>Server Error</body></html>"}, rdf, true, false, std::nullopt},
        {"feed body is not XML", FakeResponse{200, "text/html", "<html><p>hello<br></html>"}, rdf, true, false, std::nullopt},
        {"no channel", feed("<rss version=\"2.0\"><item><title>x</title></item></rss>"), rdf, true, false, std::nullopt},
        {"channel without title", feed("<rss><channel><link>http://blog.test/</link></channel></rss>"), rdf, true, false, std::nullopt},
        {"channel without link", feed("<rss><channel><title>Site</title></channel></rss>"), rdf, true, false, std::nullopt},
        {"no items", feed(rssFeed("Site", "http://blog.test/", {})), rdf, true, true, kSiteLine},
        {"item without description", feed(rssFeed("Site", "http://blog.test/", {a, {"B", "http://blog.test/b", std::nullopt}, c})), rdf, true, true,
         linesC + entryLines("excerpt A", "http://blog.test/a", "A") + kSiteLine},
        {"item without title", feed(rssFeed("Site", "http://blog.test/", {a, {std::nullopt, "http://blog.test/b", "excerpt B"}, c})), rdf, true, false, linesC},
        {"item without link", feed(rssFeed("Site", "http://blog.test/", {a, {"B", std::nullopt, "excerpt B"}, c})), rdf, true, false, linesC},
        {"item without dc:date", feed(rssFeed("Site", "http://blog.test/", {a, {"B", "http://blog.test/b", "excerpt B", std::nullopt}, c})), rdf, true, false,
         linesC + linesB},
    };
    const DeadAddress dead;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.situation);
        folder.write(QStringLiteral("temp.txt"), kEarlier);
        // The check at the end of the loop needs a fresh list: the row before the unconfigured one
        // does request /index.rdf, and that record would make it fail.
        server.clearRequests();
        // When a row has no answer for an address, the route of an earlier row stays in place.
        // That does no harm, because the setting then points to the dead address and not to this
        // server.
        if (row.feed)
            server.route("/", *row.feed);
        if (row.ping)
            server.route("/index.rdf", *row.ping);
        settings.feedCheckUrl = row.feed ? server.url(QStringLiteral("/?mode=rss")) : dead.url(QStringLiteral("/?mode=rss"));
        // An empty address is what "no ping configured" means to the source.
        settings.feedPingUrl = !row.pingConfigured ? QString()
            : row.ping                            ? server.url(QStringLiteral("/index.rdf"))
                                                  : dead.url(QStringLiteral("/index.rdf"));

        EXPECT_EQ(run(), row.result);
        // A partial digest is compared in full too, so rows that return false still fix exactly
        // how far the writing got.
        EXPECT_EQ(digest(), row.digest ? bytes(*row.digest) : QByteArray(kEarlier));
        // The ping route does have an answer in this row, so a wrongly sent request would succeed
        // unnoticed; the recorded paths are what reveals it.
        if (!row.pingConfigured) {
            for (const RecordedRequest &r : server.requests())
                EXPECT_NE(r.path, "/index.rdf");
        }
    }
}

} // namespace
