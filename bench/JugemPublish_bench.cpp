// A JUGEM publish against the JUGEM-like test site with the pauses at 0, against a
// Playwright script (bench/jugem-playwright.mjs) doing the same steps on the same
// Chromium. Both are timed from the browser's start to its end; medians of five runs.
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
    const int runs = 5;

    auto once = [&] { PostRequest r = article; PublishJugem(r, env); };
    once(); // warm-up: the first Chromium start reads its files from disk
    const double ours = bench::medianSeconds(runs, once);
    const int oursPosts = site.count("/admin/entry");

    const QString script = QStringLiteral(VELLUMAR_SOURCE_DIR "/bench/jugem-playwright.mjs");
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        QProcess node;
        node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        node.start(QStringLiteral("node"), {script, site.loginUrl(), article.userId, article.password, article.category,
                                            article.title, article.body});
        if (!node.waitForFinished(120000) || node.exitCode() != 0) {
            std::fprintf(stderr, "the Playwright script failed (is playwright-core in bench/node_modules?)\n");
            return 1;
        }
        if (i > 0) // the first run warms up as ours did
            times.push_back(node.readAllStandardOutput().trimmed().toDouble());
    }
    const double reference = bench::median(times);
    const int allPosts = site.count("/admin/entry");
    std::printf("posts recorded: ours %d, Playwright %d (each expected %d)\n", oursPosts, allPosts - oursPosts, runs + 1);
    if (oursPosts != runs + 1 || allPosts - oursPosts != runs + 1)
        return 1;
    return bench::report("JUGEM publish vs Playwright", ours, reference, "s", 1.2) ? 0 : 2;
}
