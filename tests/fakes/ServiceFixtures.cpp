#include "fakes/ServiceFixtures.h"

#include "platform/Settings.h"

namespace vellumar::test {
namespace {

std::string xmlText(const std::string &value)
{
    std::string out;
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string element(const char *name, const Opt &value)
{
    if (!value)
        return {};
    return std::string("<") + name + ">" + xmlText(*value) + "</" + name + ">";
}

} // namespace

std::string rssFeed(const std::string &siteTitle, const std::string &siteLink, const std::vector<FeedEntry> &entries)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<channel>\n"
        + element("title", siteTitle) + "\n" + element("link", siteLink) + "\n"
        + "<description>A test blog</description>\n";
    for (const FeedEntry &e : entries) {
        xml += "<item>\n" + element("title", e.title) + "\n" + element("link", e.link) + "\n"
            + element("description", e.description) + "\n" + element("dc:date", e.date) + "\n</item>\n";
    }
    return xml + "</channel>\n</rss>\n";
}

std::string rdfFeed()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\">\n"
           "<channel rdf:about=\"http://ping.example/\"><title>Ping</title><link>http://ping.example/</link></channel>\n"
           "<item rdf:about=\"http://ping.example/1\"><title>One</title><link>http://ping.example/1</link></item>\n"
           "</rdf:RDF>\n";
}

std::string blogSearchAnswer(const std::vector<BlogEntry> &entries)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<rss version=\"2.0\" xmlns:redirector=\"http://blog-search.yahoo.co.jp/rss/redirector\">\n"
                      "<channel><title>Yahoo!ブログ検索</title><link>http://blog-search.test/</link>\n";
    for (const BlogEntry &e : entries) {
        xml += "<item>" + element("title", e.title)
            + "<link>http://blog-search.test/redirect?u=1</link>" + element("description", e.description)
            + element("redirector:origLink", e.origLink) + "</item>\n";
    }
    return xml + "</channel></rss>\n";
}

std::string amazonAnswer(const std::vector<AmazonItem> &items)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<ItemSearchResponse xmlns=\"http://webservices.amazon.com/AWSECommerceService/2007-01-15\">"
                      "<OperationRequest><RequestId>1</RequestId></OperationRequest>"
                      "<Items><Request><IsValid>True</IsValid></Request>"
                      "<TotalResults>"
        + std::to_string(items.size()) + "</TotalResults><TotalPages>1</TotalPages>\n";
    int asin = 1;
    for (const AmazonItem &i : items) {
        xml += "<Item><ASIN>B00000000" + std::to_string(asin++) + "</ASIN>" + element("DetailPageURL", i.detailPageUrl);
        if (i.mediumImageUrl)
            xml += "<MediumImage>" + element("URL", i.mediumImageUrl)
                + "<Height Units=\"pixels\">160</Height></MediumImage>";
        xml += "<ItemAttributes>" + element("Artist", i.artist) + element("Author", i.author)
            + "<ProductGroup>Music</ProductGroup>" + element("Title", i.title) + "</ItemAttributes></Item>\n";
    }
    return xml + "</Items></ItemSearchResponse>\n";
}

std::string rakutenAnswer(const std::vector<RakutenItem> &items)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Response xmlns:header=\"http://api.rakuten.co.jp/rws/rest/Header\" "
                      "xmlns:itemSearch=\"http://api.rakuten.co.jp/rws/rest/Ichiba/ItemSearch/2007-10-25\">"
                      "<header:Header><Args/><Status>Success</Status><StatusMsg/></header:Header>"
                      "<Body><itemSearch:ItemSearch><count>"
        + std::to_string(items.size()) + "</count><page>1</page><Items>\n";
    for (const RakutenItem &i : items) {
        xml += "<Item>" + element("itemName", i.itemName) + "<itemCode>shop:1</itemCode>"
            + element("itemPrice", i.itemPrice) + element("affiliateUrl", i.affiliateUrl)
            + element("mediumImageUrl", i.mediumImageUrl) + element("shopName", i.shopName)
            + element("shopUrl", i.shopUrl) + "</Item>\n";
    }
    return xml + "</Items></itemSearch:ItemSearch></Body></Response>\n";
}

std::vector<FeedEntry> standardFeedEntries()
{
    return {
        {"A", "http://blog.test/a", "excerpt A"},
        {"B", "http://blog.test/b", "excerpt B"},
        {"C", "http://blog.test/c", "excerpt C"},
    };
}

std::vector<BlogEntry> standardBlogEntries()
{
    return {
        {"Entry one", "http://one.test/1", "First <b>excerpt</b>"},
        {"Entry two", "http://two.test/2", "Second excerpt"},
    };
}

std::vector<AmazonItem> standardAmazonItems()
{
    return {
        {"Album", "http://amazon.test/dp/1", "Singer", "Writer", "http://img.test/1.jpg"},
        {"Novel", "http://amazon.test/dp/2", std::nullopt, "Writer", "http://img.test/2.jpg"},
        {"Thing", "http://amazon.test/dp/3", std::nullopt, std::nullopt, "http://img.test/3.jpg"},
        {"Bare", "http://amazon.test/dp/4", "Band", std::nullopt, std::nullopt},
    };
}

std::vector<RakutenItem> standardRakutenItems()
{
    return {
        {"Tea", "http://rakuten.test/a/1", "Tea Shop", "http://shop.test/tea", "1200", "http://img.test/tea.jpg"},
        {"Cup", "http://rakuten.test/a/2", "Cup Shop", std::nullopt, std::nullopt, "http://img.test/cup.jpg"},
    };
}

::testing::AssertionResult FetchedByPostAndGet(const std::vector<RecordedRequest> &requests, const std::string &target)
{
    std::string seen;
    for (const RecordedRequest &r : requests)
        seen += " " + r.method + " " + r.target + (r.body.empty() ? "" : " (with a body)") + ";";
    const auto is = [&target](const RecordedRequest &r, const char *method) {
        return r.method == method && r.target == target && r.body.empty();
    };
    if (requests.size() == 2
        && ((is(requests[0], "POST") && is(requests[1], "GET")) || (is(requests[0], "GET") && is(requests[1], "POST"))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected a POST and a GET of " << target << "; got" << seen;
}

FakeContentServices::FakeContentServices()
{
    route("/", FakeResponse{200, "application/rss+xml; charset=UTF-8",
                            rssFeed("Site", "http://blog.test/", standardFeedEntries())});
    route("/index.rdf", FakeResponse{200, "application/rdf+xml", rdfFeed()});
    route("/rss", FakeResponse{200, "text/xml; charset=UTF-8", blogSearchAnswer(standardBlogEntries())});
    route("/onca/xml", FakeResponse{200, "text/xml;charset=UTF-8", amazonAnswer(standardAmazonItems())});
    route("/rws/1.11/rest", FakeResponse{200, "text/xml;charset=UTF-8", rakutenAnswer(standardRakutenItems())});
}

void FakeContentServices::pointAt(Settings &settings) const
{
    settings.feedCheckUrl = url(QStringLiteral("/?mode=rss"));
    settings.feedPingUrl = url(QStringLiteral("/index.rdf"));
    settings.yahooBlogSearch = url(QStringLiteral("/rss"));
    settings.amazonEndpoint = url(QStringLiteral("/onca/xml"));
    settings.rakutenEndpoint = url(QStringLiteral("/rws/1.11/rest"));
}

} // namespace vellumar::test
