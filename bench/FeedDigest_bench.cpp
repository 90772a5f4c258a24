// The feed digest of a 10,000-item feed served from loopback, against the same work done
// the plain way: the same GET with libcurl, a pugixml parse, the same fields picked
// (channel title and link; each item's title, link, description and date check, last
// item first), the same escaping, and the same lines written to a file. Interleaved
// pairs, medians.
#include "BenchSupport.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "sources/rssM.h"

#include <QCoreApplication>
#include <QFile>
#include <curl/curl.h>
#include <pugixml.hpp>
#include <cstdio>
#include <string>

using namespace vellumar;

namespace {

// The text of all of a node's descendants, in document order.
std::string textOf(pugi::xml_node node)
{
    std::string out;
    struct Walker : pugi::xml_tree_walker {
        std::string *out;
        bool for_each(pugi::xml_node &n) override
        {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
                out->append(n.value());
            return true;
        }
    } walker;
    walker.out = &out;
    node.traverse(walker);
    return out;
}

std::string escaped(const std::string &text, bool quotes)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (quotes) {
                out += "&quot;";
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
    return out;
}

// The plain way; false when the feed lacks what the digest needs.
bool plainDigest(const std::string &url, const std::string &outPath)
{
    std::string body;
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char *d, size_t s, size_t n, void *out) {
        static_cast<std::string *>(out)->append(d, s * n);
        return s * n;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const bool fetched = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    pugi::xml_document doc;
    if (!fetched || !doc.load_buffer(body.data(), body.size()))
        return false;
    const pugi::xml_node channel = doc.select_node("//channel").node();
    const pugi::xml_node siteTitle = channel.child("title"), siteLink = channel.child("link");
    if (!channel || !siteTitle || !siteLink)
        return false;
    FILE *out = std::fopen(outPath.c_str(), "wb");
    if (!out)
        return false;
    const pugi::xpath_node_set items = doc.select_nodes("//item");
    bool ok = true;
    for (size_t i = items.size(); i-- > 0 && ok;) {
        const pugi::xml_node item = items[i].node();
        const pugi::xml_node title = item.child("title"), link = item.child("link"), excerpt = item.child("description");
        if (!title || !link) {
            ok = false;
            break;
        }
        if (excerpt) {
            const std::string lines = "<p>\r\n" + textOf(excerpt) + "<br>\r\n<font size=-1><a href=\""
                + escaped(textOf(link), true) + "\">" + escaped(textOf(title), false) + "</a></font></p>\r\n";
            std::fwrite(lines.data(), 1, lines.size(), out);
        }
        ok = bool(item.child("dc:date"));
    }
    const std::string last = "<a href=\"" + escaped(textOf(siteLink), true) + "\">" + escaped(textOf(siteTitle), false)
        + "</a>\r\n";
    std::fwrite(last.data(), 1, last.size(), out);
    std::fclose(out);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    test::TempFolder folder;
    Environment env(test::testSettings(folder.path()));
    const std::string feed = bench::feedOf(10000, "Bench feed", ", a sentence or two long as feed excerpts are.");
    test::FakeHttpServer server;
    server.route("/rss", test::FakeResponse{200, "text/xml; charset=UTF-8", feed});
    const QString url = server.url(QStringLiteral("/rss"));
    const std::string plainOut = folder.file(QStringLiteral("plain.txt")).toStdString();

    const int pairs = 9;
    bool ok = true;
    const bench::Pairs p = bench::interleaved(
        pairs, [&] { return bench::seconds([&] { ok = FetchFeedDigest(url, env) && ok; }); },
        [&] { return bench::seconds([&] { ok = plainDigest(url.toStdString(), plainOut) && ok; }); });
    QFile ours(folder.file(QStringLiteral("temp.txt"))), plain(QString::fromStdString(plainOut));
    ours.open(QIODevice::ReadOnly);
    plain.open(QIODevice::ReadOnly);
    const QByteArray oursText = ours.readAll(), plainText = plain.readAll();
    if (!ok || oursText != plainText) {
        std::fprintf(stderr, "the digests differ or failed (%lld and %lld bytes)\n", static_cast<long long>(oursText.size()),
                     static_cast<long long>(plainText.size()));
        return 1;
    }
    std::printf("feed of %zu bytes, 10000 items; digest %lld bytes, the same on both sides; %d pairs interleaved, medians\n",
                feed.size(), static_cast<long long>(oursText.size()), pairs);
    curl_global_cleanup();
    return bench::report("feed digest vs libcurl+pugixml", bench::median(p.ours), bench::median(p.reference), "s", 1.5)
        ? 0
        : 2;
}
