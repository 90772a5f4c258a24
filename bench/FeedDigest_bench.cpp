// The feed digest of a 10,000-item feed, served from loopback, against a bare pugixml parse
// of the same file that walks every item's title, link and description.
#include "BenchSupport.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "sources/rssM.h"

#include <QCoreApplication>
#include <QFile>
#include <pugixml.hpp>
#include <string>

using namespace vellumar;

namespace {

std::string feedOf(int items)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel>"
                      "<title>Bench feed</title><link>http://127.0.0.1/</link><description>d</description>\n";
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        xml += "<item><title>Entry " + n + " &amp; more</title><link>http://127.0.0.1/entry/" + n
            + "</link><description>&lt;b&gt;Excerpt&lt;/b&gt; of entry " + n
            + ", a sentence or two long as feed excerpts are.</description><dc:date>2024-01-01T00:00:00+09:00</dc:date></item>\n";
    }
    xml += "</channel></rss>\n";
    return xml;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::TempFolder folder;
    Environment env(test::testSettings(folder.path()));
    const std::string feed = feedOf(10000);
    folder.write(QStringLiteral("feed.xml"), QByteArray::fromStdString(feed));
    const QByteArray feedPath = folder.file(QStringLiteral("feed.xml")).toLocal8Bit();

    test::FakeHttpServer server;
    server.route("/rss", test::FakeResponse{200, "text/xml; charset=UTF-8", feed});
    const QString url = server.url(QStringLiteral("/rss"));

    const int runs = 7;
    bool ok = FetchFeedDigest(url, env); // warm-up
    const double ours = bench::medianSeconds(runs, [&] { ok = ok && FetchFeedDigest(url, env); });
    if (!ok) {
        std::fprintf(stderr, "the feed digest failed\n");
        return 1;
    }
    size_t walked = 0;
    const double reference = bench::medianSeconds(runs, [&] {
        pugi::xml_document doc;
        if (!doc.load_file(feedPath.constData()))
            std::abort();
        for (pugi::xml_node item : doc.child("rss").child("channel").children("item"))
            walked += std::strlen(item.child("title").child_value()) + std::strlen(item.child("link").child_value())
                + std::strlen(item.child("description").child_value());
    });
    std::printf("feed of %zu bytes, 10000 items; digest %lld bytes; %d runs each, medians\n", feed.size(),
                static_cast<long long>(QFile(folder.file(QStringLiteral("temp.txt"))).size()), runs);
    return bench::report("feed digest (10,000 items)", ours, reference, "s", 1.5) ? 0 : 2;
}
