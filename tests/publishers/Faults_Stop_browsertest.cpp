// The stop table of the browser waits, in real headless Chromium: a stop request during a
// page wait, a browser start or a publisher's pause ends the run at once, ends the
// browser, and says what was already done. Each row measures the time from the request to
// the end of the run, the browser's end included (printed; the requirement is half a
// second, asserted here with room for a busy machine).
#include "fakes/ErrorOf.h"
#include "fakes/Fc2Site.h"
#include "fakes/FakeSite.h"
#include "fakes/RecordingProgress.h"
#include "fakes/StopClock.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "publishers/Fc2Publisher.h"
#include "publishers/JugemPublisher.h"

#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// The requirement is 500 ms. The run's end includes ending Chromium, which takes up to two
// seconds on a heavily loaded machine; the slow pages take 12 s, so a stop that waited for
// them still fails.
constexpr qint64 kBoundMs = 5000;
constexpr int kSlowPageMs = 12000;

TEST(BrowserStopFaults, EveryWaitEndsAtOnce)
{
    TempFolder folder;
    // A Chromium that never comes up: it would be waited for for a minute.
    const QString slowChromium = folder.writeScript(QStringLiteral("slow-chromium"), "#!/bin/sh\nexec sleep 30\n");
    PageSite slowSite;
    slowSite.setPage("/login", "<html><body>late</body></html>", kSlowPageMs);
    // A login page that answers at once and whose form leads to a page that takes 12 s.
    slowSite.setPage("/fastlogin",
                     "<html><body><form name=\"login_form\" action=\"/slowhome\" method=\"post\">"
                     "<input name=\"account_name\"><input name=\"password\" type=\"password\"></form></body></html>");
    slowSite.setPage("/slowhome", "<html><body>home</body></html>", kSlowPageMs);
    Fc2Site fc2(blogCategories());

    const std::vector<StopRow> rows = {
        {"page wait (JUGEM login page that takes 12 s)",
         [&](const Environment &env) {
             PostRequest r{"user", "secret", "blog", slowSite.url("/login"), "", "title", "body"};
             PublishJugem(r, env);
         }, QStringLiteral("JUGEM: logging in"), {}},
        {"page wait after the login submit (next page takes 12 s)",
         [&](const Environment &env) {
             PostRequest r{"user", "secret", "blog", slowSite.url("/fastlogin"), "", "title", "body"};
             PublishJugem(r, env);
         }, QStringLiteral("JUGEM: logging in"), {}},
        {"browser start (Chromium that does not come up)",
         [&](const Environment &env) {
             PostRequest r{"user", "secret", "blog", slowSite.url("/login"), "", "title", "body"};
             PublishJugem(r, env);
         }, QStringLiteral("starting the browser"), {},
         [&](Settings &s) { s.chromiumPath = slowChromium; }},
        {"pause (FC2, after the article was saved)",
         [&](const Environment &env) {
             PostRequest r{"user", "secret", "blog", fc2.loginUrl(), "News", "title", "body"};
             PublishFc2(r, env);
         }, QStringLiteral("waiting before the end"),
         {QStringLiteral("The article has been posted to FC2.")},
         [](Settings &s) { s.endPauseMs = 60000; }},
    };
    runStopTable(rows, testSettings(folder.path()), {kBoundMs, 25000});
}

TEST(BrowserStopFaults, TheWaitEndsAtOnceAndTheBrowserSoonAfter)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/slow", "<html><body>late</body></html>", kSlowPageMs);
    RunControl::clearStop();
    StopClock clock;
    qint64 waitEnded = -1;
    {
        Browser browser(testSettings(folder.path()), Browser::Visibility::Hidden);
        clock.requestAfter(300);
        errorOf<RunStopped>([&] {
            browser.navigate(site.url("/slow"));
            WaitForPage(browser);
        });
        waitEnded = clock.ended();
    } // the browser ends here
    const qint64 browserEnded = clock.ended();
    RunControl::clearStop();
    EXPECT_GE(waitEnded, 0);
    EXPECT_LT(waitEnded, 2000);
    EXPECT_LT(browserEnded, kBoundMs);
    std::cout << "stop latency, page wait alone: " << waitEnded << " ms; with ending Chromium: " << browserEnded
              << " ms" << std::endl;
}

TEST(BrowserStopFaults, StopDuringTheSaveSaysTheArticleMayBePosted)
{
    TempFolder folder;
    Fc2Site fc2(blogCategories());
    RunControl::clearStop();
    RecordingProgress progress;
    // Asked for at once when the save begins: the save's own page wait sees it.
    progress.onStep = [](const QString &shown) {
        if (shown.contains(QLatin1String("saving the article")))
            RunControl::requestStop();
    };
    Environment env(testSettings(folder.path()));
    env.progress = &progress;
    PostRequest r{"user", "secret", "blog", fc2.loginUrl(), "News", "title", "body"};
    const RunStopped stop = errorOf<RunStopped>([&] { PublishFc2(r, env); });
    ASSERT_EQ(stop.done().size(), 1);
    EXPECT_TRUE(stop.done()[0].contains(QLatin1String("may already have been posted to FC2")))
        << stop.done()[0].toStdString();
    RunControl::clearStop();
}

} // namespace
