#pragma once
// Recorded-style answers of the content sources' services, and one fake server that
// serves them all on the paths the sources ask for. A value left empty (std::nullopt)
// leaves its element out of the answer; values are XML-escaped into the answer.
#include "fakes/FakeHttpServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vellumar {
struct Settings;
}

namespace vellumar::test {

using Opt = std::optional<std::string>;

// RSS 2.0 with dc:date on its items.
struct FeedEntry {
    Opt title, link, description, date = "2008-01-01T00:00:00+09:00";
};
std::string rssFeed(const std::string &siteTitle, const std::string &siteLink, const std::vector<FeedEntry> &entries);
// A small RDF (RSS 1.0) feed, the answer of the feed ping.
std::string rdfFeed();

// The blog search: RSS items with redirector:origLink.
struct BlogEntry {
    Opt title, origLink, description;
};
std::string blogSearchAnswer(const std::vector<BlogEntry> &entries);

// Amazon ECS 2007-01-15 ItemSearch: a default namespace on the ItemSearchResponse root.
struct AmazonItem {
    Opt title, detailPageUrl, artist, author, mediumImageUrl;
};
std::string amazonAnswer(const std::vector<AmazonItem> &items);

// Rakuten WS 1.11 ItemSearch (version 2007-10-25).
struct RakutenItem {
    Opt itemName, affiliateUrl, shopName, shopUrl, itemPrice, mediumImageUrl;
};
std::string rakutenAnswer(const std::vector<RakutenItem> &items);

// The standard cases: three dated feed entries A, B, C; two blog entries; four Amazon
// items (artist and author, author only, neither, no image); two Rakuten items (the
// second without itemPrice and shopUrl).
std::vector<FeedEntry> standardFeedEntries();
std::vector<BlogEntry> standardBlogEntries();
std::vector<AmazonItem> standardAmazonItems();
std::vector<RakutenItem> standardRakutenItems();

// Whether requests are exactly the fetch the sources make of target: a POST without a
// body and the document's own GET of the same address, in either order (sent at once).
::testing::AssertionResult FetchedByPostAndGet(const std::vector<RecordedRequest> &requests, const std::string &target);

// One fake server answering every content source on its usual path:
// "/" (the feed, "?mode=rss"), "/index.rdf" (the ping), "/rss" (blog search),
// "/onca/xml" (Amazon), "/rws/1.11/rest" (Rakuten), each with the standard cases.
class FakeContentServices : public FakeHttpServer {
public:
    FakeContentServices();
    // Points the settings' feed check, ping, blog search, Amazon and Rakuten hosts here.
    void pointAt(Settings &settings) const;
};

} // namespace vellumar::test
