// CPU used by this process while PauseMs and WaitForPage wait (as a share of one core,
// from getrusage), and the time from creating a headless Browser to its first page.
#include "fakes/FakeSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Browser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace vellumar;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Prints the CPU seconds of the process per wall second of the wait (goal at most 0.01).
bool measure(const char *what, const std::function<void()> &work)
{
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    work();
    const double seconds = double(wall.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    const double ratio = cpu / seconds;
    const bool met = ratio <= 0.01;
    std::printf("RESULT %-34s wall %6.2f s, cpu %6.3f s, ratio %6.4f (goal <= 0.01) %s\n", what, seconds, cpu, ratio,
                met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::TempFolder folder;
    const Settings settings = test::testSettings(folder.path());
    test::PageSite site;
    site.setPage("/", "<html><body>first</body></html>");
    site.setPage("/start", "<html><body><form name=\"f\" action=\"/slow\" method=\"post\"><input name=\"x\"></form></body></html>");
    site.setPage("/slow", "<html><body>slow</body></html>", 5000);

    bool met = measure("wait: PauseMs(10000)", [] { PauseMs(10000); });

    Browser browser(settings, Browser::Visibility::Hidden);
    browser.navigate(site.url("/start"));
    WaitForPage(browser);
    met &= measure("wait: submit + WaitForPage (5 s)", [&] {
        browser.document().form(QStringLiteral("f")).submit();
        WaitForPage(browser);
    });
    met &= measure("wait: navigate + WaitForPage (5 s)", [&] {
        browser.navigate(site.url("/slow"));
        WaitForPage(browser);
    });
    browser.quit();

    std::vector<qint64> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        Browser b(settings, Browser::Visibility::Hidden);
        b.navigate(site.url("/"));
        WaitForPage(b);
        times.push_back(timer.elapsed());
    }
    std::sort(times.begin(), times.end());
    std::printf("headless Browser created to first page loaded: median %lld ms (min %lld, max %lld, 5 runs)\n",
                static_cast<long long>(times[2]), static_cast<long long>(times[0]), static_cast<long long>(times[4]));
    return met ? 0 : 2;
}
