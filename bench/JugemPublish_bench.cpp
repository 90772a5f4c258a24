// JUGEM publishes against the JUGEM-like test site with the pauses at 0, each pair
// interleaved (A B A B ...) after one warm-up pair, timed from the browser's start to its
// end:
// - one publish against the floor: the same steps as raw DevTools commands on the pipe, in
//   this process, with the program's Chromium flags (bench/RawDevTools.h);
// - one publish against a Playwright script doing the same steps (bench/jugem-playwright.mjs),
//   a second, printed reference;
// - an auto-post run of 5 JUGEM rows (one shared browser) against 5 separate publishes,
//   and, printed, the same comparison on the raw pipe: what the browser itself allows.
// To profile: VELLUMAR_BENCH_PART=floor|playwright|rows runs that part alone,
// VELLUMAR_BENCH_PAIRS sets the number of pairs, and VELLUMAR_BENCH_CHROMIUM another
// Chromium binary (as the setting browser/chromium would; the floor uses it too).
#include "BenchSupport.h"
#include "RawDevTools.h"
#include "app/ServiceWiring.h"
#include "compose/AutoPoster.h"
#include "fakes/JugemSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "publishers/JugemPublisher.h"

#include <QCoreApplication>
#include <QProcess>

using namespace vellumar;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::TempFolder folder;
    Settings settings = test::testSettings(folder.path());
    if (qEnvironmentVariableIsSet("VELLUMAR_BENCH_CHROMIUM"))
        settings.chromiumPath = qEnvironmentVariable("VELLUMAR_BENCH_CHROMIUM");
    Environment env(settings);
    test::JugemSite site;
    site.setCategoryOptions("<option label=\"Tokyo News\" value=\"13\">Tokyo News</option>\n"
                            "<option label=\"News\" value=\"12\">News</option>\n"
                            "<option label=\"diary\" value=\"40\">diary</option>");
    const PostRequest article{QStringLiteral("taro"), QStringLiteral("s3cret"), QStringLiteral("blog"), site.loginUrl(),
                              QStringLiteral("News"), QStringLiteral("Bench title"),
                              QStringLiteral("<![CDATA[Body of the bench article<br>second line]]>")};
    const int pairs = qEnvironmentVariableIsSet("VELLUMAR_BENCH_PAIRS") ? qEnvironmentVariableIntValue("VELLUMAR_BENCH_PAIRS") : 9;
    const QByteArray part = qgetenv("VELLUMAR_BENCH_PART");
    const auto runs = [&](const char *name) { return part.isEmpty() || part == name; };
    auto ours = [&] { return bench::seconds([&] { PostRequest r = article; PublishJugem(r, env); }); };
    const bench::RawJugemPost rawPost{site.loginUrl(), article.userId, article.password, article.category,
                                      article.title, article.body, folder.file(QStringLiteral("floor-bbb.txt"))};
    auto floor = [&] { return bench::seconds([&] { bench::rawJugemPublish(env.settings, rawPost); }); };
    bool scriptFailed = false;
    const QString script = QStringLiteral(VELLUMAR_SOURCE_DIR "/bench/jugem-playwright.mjs");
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

    bool met = true;
    if (runs("floor")) {
        const int before = site.count("/admin/entry");
        const bench::Pairs againstFloor = bench::interleaved(pairs, ours, floor);
        const int floorPosts = site.count("/admin/entry") - before;
        std::printf("posts recorded against the floor: %d (expected %d)\n", floorPosts, 2 * (pairs + 1));
        met &= floorPosts == 2 * (pairs + 1);
        met &= bench::reportPairs("JUGEM publish vs raw DevTools floor", againstFloor, "s", 1.0);
    }
    if (runs("playwright")) {
        const int before = site.count("/admin/entry");
        const bench::Pairs againstPlaywright = bench::interleaved(pairs, ours, playwright);
        if (scriptFailed) {
            std::fprintf(stderr, "the Playwright script failed (is playwright-core in bench/node_modules?)\n");
            return 1;
        }
        met &= site.count("/admin/entry") - before == 2 * (pairs + 1);
        met &= bench::reportPairs("JUGEM publish vs Playwright", againstPlaywright, "s", 1.0);
    }
    if (!runs("rows"))
        return met ? 0 : 2;

    // Five rows in one auto-post run against five publishes one after another.
    const int rows = 5;
    QByteArray csv;
    for (int n = 1; n <= rows; ++n)
        // The match key "jugem" in a fragment, which never reaches the site.
        csv += QStringLiteral("taro,s3cret,%1#jugem,blog,Bench %2,News,Body %2,,0\r\n").arg(site.loginUrl()).arg(n).toUtf8();
    folder.write(QStringLiteral("rows.csv"), csv);
    AutoPostOptions options;
    options.file = folder.file(QStringLiteral("rows.csv"));
    options.again = true;
    options.intervalSeconds = 0;
    const PasswordProtection protection(folder.file(QStringLiteral("key")));
    int autoPosted = 0;
    auto autoRun = [&] {
        return bench::seconds([&] { autoPosted += RunAutoPost(options, env, makeComposerServices, {}, protection).published; });
    };
    auto separate = [&] {
        return bench::seconds([&] {
            for (int n = 0; n < rows; ++n) {
                PostRequest r = article;
                PublishJugem(r, env);
            }
        });
    };
    const bench::Pairs autoPost = bench::interleaved(pairs, autoRun, separate);
    std::printf("rows published by the auto-post runs: %d (expected %d)\n", autoPosted, rows * (pairs + 1));
    met &= autoPosted == rows * (pairs + 1);
    met &= bench::reportPairs("auto-post 5 JUGEM rows vs 5 publishes", autoPost, "s", 0.55);

    // What the browser itself allows: the same comparison on the raw pipe (5 rows in one
    // browser, each in a context of its own, against 5 raw publishes). Printed, no goal.
    const int rawBefore = site.count("/admin/entry");
    const bench::Pairs rawRows = bench::interleaved(
        pairs, [&] { return bench::seconds([&] { bench::rawJugemRows(env.settings, rawPost, rows); }); },
        [&] {
            return bench::seconds([&] {
                for (int n = 0; n < rows; ++n)
                    bench::rawJugemPublish(env.settings, rawPost);
            });
        });
    met &= site.count("/admin/entry") - rawBefore == 2 * rows * (pairs + 1);
    met &= bench::reportPairs("raw floor: 5 rows in one browser vs 5", rawRows, "s", std::nullopt);
    return met ? 0 : 2;
}
