// A JUGEM publish against the JUGEM-like test site with the pauses at 0, against a
// Playwright script (bench/jugem-playwright.mjs) doing the same steps on the same
// Chromium. Both are timed from the browser's start to its end; the two alternate (A B A
// B ...), medians of nine pairs after one warm-up pair.
#include "BenchSupport.h"
#include "model/PostRequest.h"
#include "fakes/JugemSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "publishers/JugemPublisher.h"

#include <QCoreApplication>
#include <QProcess>

using namespace vellumar;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::TempFolder folder;
    Environment env(test::testSettings(folder.path()));
    test::JugemSite site;
    site.setCategoryOptions("<option label=\"Tokyo News\" value=\"13\">Tokyo News</option>\n"
                            "<option label=\"News\" value=\"12\">News</option>\n"
                            "<option label=\"diary\" value=\"40\">diary</option>");
    const PostRequest article{QStringLiteral("taro"), QStringLiteral("s3cret"), QStringLiteral("blog"), site.loginUrl(),
                              QStringLiteral("News"), QStringLiteral("Bench title"),
                              QStringLiteral("<![CDATA[Body of the bench article<br>second line]]>")};
    const int pairs = 9;
    const QString script = QStringLiteral(VELLUMAR_SOURCE_DIR "/bench/jugem-playwright.mjs");
    bool scriptFailed = false;
    auto ours = [&] { return bench::seconds([&] { PostRequest r = article; PublishJugem(r, env); }); };
    auto playwright = [&] {
        QProcess node;
        node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        node.start(QStringLiteral("node"), {script, site.loginUrl(), article.userId, article.password, article.category,
                                            article.title, article.body});
        if (!node.waitForFinished(120000) || node.exitCode() != 0) {
            scriptFailed = true;
            return 0.0;
        }
        return node.readAllStandardOutput().trimmed().toDouble();
    };
    // Alternately; the first of each warms up (Chromium's files into the page cache).
    std::vector<double> oursTimes, referenceTimes;
    int oursPosts = 0;
    for (int i = 0; i <= pairs && !scriptFailed; ++i) {
        const int before = site.count("/admin/entry");
        const double a = ours();
        oursPosts += site.count("/admin/entry") - before;
        const double b = playwright();
        if (i > 0) {
            oursTimes.push_back(a);
            referenceTimes.push_back(b);
        }
    }
    if (scriptFailed) {
        std::fprintf(stderr, "the Playwright script failed (is playwright-core in bench/node_modules?)\n");
        return 1;
    }
    const int allPosts = site.count("/admin/entry");
    std::printf("posts recorded: ours %d, Playwright %d (each expected %d); %d pairs interleaved, medians\n", oursPosts,
                allPosts - oursPosts, pairs + 1, pairs);
    if (oursPosts != pairs + 1 || allPosts - oursPosts != pairs + 1)
        return 1;
    const double reference = bench::median(referenceTimes);
    const double oursMedian = bench::median(oursTimes);
    return bench::report("JUGEM publish vs Playwright", oursMedian, reference, "s", 1.0) ? 0 : 2;
}
