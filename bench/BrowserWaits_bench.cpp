// Page waits in real headless Chromium:
// - the CPU of the whole process tree (this program and Chromium's processes) per wall
//   second during a pending 5 s page load after a submit, waited for with WaitForPage,
//   against the same browser after the same submit while nobody asks it anything until
//   the page is there; interleaved pairs, medians;
// - the time from the page's load event (stamped by the page itself) to WaitForPage's
//   return; median;
// - the judgement table: 100 clicks and 20 submits of every kind (navigating at once, a
//   moment later, not at all), each judged navigated or not as it really went;
// - the CPU of this process during PauseMs, and a headless browser's start.
#include "BenchSupport.h"
#include "fakes/FakeSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/Browser.h"
#include "platform/browser/PageSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>
#include <chrono>
#include <cstdio>

using namespace vellumar;

namespace {

constexpr int kPairs = 9;
constexpr int kSlowMs = 5000;

double epochMs()
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

// Sleeps in a plain event loop: no checks, no commands.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::TempFolder folder;
    const Settings settings = test::testSettings(folder.path());
    test::PageSite site;
    site.setPage("/", "<html><body>first</body></html>");
    site.setPage("/start", "<html><body><form name=\"f\" action=\"/slow\" method=\"post\"><input name=\"x\"></form>"
                           "<a id=\"lat\" href=\"/lat\">lat</a></body></html>");
    site.setPage("/slow", "<html><body>slow</body></html>", kSlowMs);
    // The load event comes 0.4 s after the document: its image is slow.
    site.setPage("/lat", "<html><body><script>addEventListener('load', function () {"
                         " window.__loadAt = performance.timeOrigin + performance.now(); });</script>"
                         "<img src=\"/lat-img\"></body></html>");
    site.setPage("/lat-img", "no image", 400);

    // Parts may be named on the command line (pause cpu latency judge start); all by default.
    QStringList parts = app.arguments().mid(1);
    auto part = [&](const char *name) { return parts.isEmpty() || parts.contains(QLatin1String(name)); };
    bool met = true;
    if (part("pause")) {
        const double cpu0 = bench::cpuSeconds();
        const double wall = bench::seconds([] { PauseMs(10000); });
        const double cpu = bench::cpuSeconds() - cpu0;
        char detail[96];
        std::snprintf(detail, sizeof detail, "wall %.2f s, cpu %.3f s", wall, cpu);
        met &= bench::reportAtMost("wait: PauseMs(10000) cpu per s", detail, cpu / wall, "core", 0.01);
    }

    Browser browser(settings, Browser::Visibility::Hidden);
    auto open = [&](const char *path) {
        browser.navigate(site.url(path));
        WaitForPage(browser);
    };
    open("/start");

    // CPU of the process tree per wall second during the 5 s load.
    if (part("cpu")) {
        auto waited = [&] {
            open("/start");
            const double cpu0 = bench::processTreeCpuSeconds();
            const double wall = bench::seconds([&] {
                browser.document().form(QStringLiteral("f")).submit();
                WaitForPage(browser);
            });
            return (bench::processTreeCpuSeconds() - cpu0) / wall;
        };
        auto unpolled = [&] {
            open("/start");
            const double cpu0 = bench::processTreeCpuSeconds();
            const double wall = bench::seconds([&] {
                // The same submit, then nobody asks anything until the page is there.
                browser.document().form(QStringLiteral("f")).submit();
                idle(kSlowMs + 50);
            });
            const double rate = (bench::processTreeCpuSeconds() - cpu0) / wall;
            WaitForPage(browser);
            return rate;
        };
        const bench::Pairs p = bench::interleaved(kPairs, waited, unpolled);
        std::printf("pending %d ms load: %d pairs interleaved; process-tree cpu per wall second, medians\n", kSlowMs,
                    kPairs);
        met &= bench::report("wait: tree cpu, WaitForPage vs none", bench::median(p.ours), bench::median(p.reference),
                             "core", 1.05);
    }

    // From the load event to the return of the wait.
    if (part("latency")) {
        std::vector<double> latencies;
        for (int i = 0; i < 15; ++i) {
            open("/start");
            browser.document().all(QStringLiteral("lat")).click();
            WaitForPage(browser);
            const double returned = epochMs();
            const double loadAt = browser.session().execute(QStringLiteral("return window.__loadAt || 0;")).toDouble();
            if (loadAt > 0)
                latencies.push_back(returned - loadAt);
        }
        char detail[96];
        std::snprintf(detail, sizeof detail, "%zu of 15 loads, min %.1f max %.1f ms", latencies.size(),
                      latencies.empty() ? 0.0 : *std::min_element(latencies.begin(), latencies.end()),
                      latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()));
        met &= latencies.size() == 15;
        met &= bench::reportAtMost("wait: load event to return, median", detail, bench::median(latencies), "ms", 20);
    }

    // The judgement table.
    if (part("judge")) {
        site.setPage("/j", "<html><body><form name=\"f\" action=\"/j-to\" method=\"post\"><input name=\"x\"></form>"
                           "<a id=\"go\" href=\"/j-to\">go</a>"
                           "<button id=\"idle\" onclick=\"document.title='pressed'\">i</button>"
                           "<button id=\"late\" onclick=\"setTimeout(function(){location.href='/j-to'}, 150)\">l</button>"
                           "<button id=\"defer\" onclick=\"setTimeout(function(){document.f.submit()}, 100)\">d</button>"
                           "</body></html>");
        site.setPage("/j-to", "<html><body><p id=\"arrived\">arrived</p></body></html>", 120);
        struct Kind {
            const char *name;
            std::function<void()> action;
            bool navigates;
        };
        const Kind clicks[] = {
            {"click on a link", [&] { browser.document().all(QStringLiteral("go")).click(); }, true},
            {"click that does not navigate", [&] { browser.document().all(QStringLiteral("idle")).click(); }, false},
            {"click navigating 150 ms later", [&] { browser.document().all(QStringLiteral("late")).click(); }, true},
            {"click submitting 100 ms later", [&] { browser.document().all(QStringLiteral("defer")).click(); }, true},
        };
        const Kind submits[] = {
            {"submit", [&] { browser.document().form(QStringLiteral("f")).submit(); }, true},
            {"javascript: submit", [&] { browser.navigate(QStringLiteral("javascript:document.f.submit()")); }, true},
            {"javascript: without navigation", [&] { browser.navigate(QStringLiteral("javascript:void(0)")); }, false},
            {"javascript: submitting 100 ms later",
             [&] { browser.navigate(QStringLiteral("javascript:setTimeout(function(){document.f.submit()},100)")); }, true},
        };
        int right = 0, total = 0;
        auto judge = [&](const Kind &kind) {
            open("/j");
            kind.action();
            WaitForPage(browser);
            const QString where = browser.locationUrl();
            const bool navigated = where == site.url("/j-to");
            const bool complete = browser.document().readyState() == QLatin1String("complete");
            const bool ok = complete && navigated == kind.navigates && (navigated || where == site.url("/j"));
            ++total;
            right += ok;
            if (!ok)
                std::printf("judged wrong: %s (at %s)\n", kind.name, qPrintable(where));
        };
        for (int i = 0; i < 100; ++i)
            judge(clicks[i % 4]);
        for (int i = 0; i < 20; ++i)
            judge(submits[i % 4]);
        char detail[96];
        std::snprintf(detail, sizeof detail, "%d of %d actions (100 clicks, 20 submits and javascript: commands)", right,
                      total);
        met &= bench::reportAtLeast("wait: judged right", detail, 100.0 * right / total, "%", 100);
    }
    browser.quit();

    std::vector<double> times;
    for (int i = 0; i < 5 && part("start"); ++i) {
        times.push_back(bench::seconds([&] {
            Browser b(settings, Browser::Visibility::Hidden);
            b.navigate(site.url("/"));
            WaitForPage(b);
        }));
    }
    if (!times.empty())
        std::printf("headless Browser created to first page loaded: median %.0f ms (5 runs)\n", bench::median(times) * 1000);
    return met ? 0 : 2;
}
