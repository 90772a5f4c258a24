// 200 publishes in a row against the real local WordPress: every one succeeds, and neither
// resident memory nor open file descriptors grow beyond a small bound after a warm-up.
#include "model/PostRequest.h"
#include "fakes/FaultServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "platform/Environment.h"
#include "publishers/rpcMT.h"

#include <QElapsedTimer>
#include <cstdio>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

TEST(WordPressSoak, TwoHundredPublishesWithoutGrowth)
{
    const QMap<QString, QString> blog = testWordPress();
    ASSERT_FALSE(blog.value("VELLUMAR_WP_URL").isEmpty()) << "no test WordPress (fixture wordpress_start)";
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    const int total = 200, warmUp = 20;
    long rssAfterWarmUp = 0, rssPeak = 0;
    int fdsAfterWarmUp = 0, fdsPeak = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= total; ++i) {
        PostRequest request{blog.value("VELLUMAR_WP_ADMIN_USER"), blog.value("VELLUMAR_WP_ADMIN_PASS"),
                            QStringLiteral("Vellumar test blog"), blog.value("VELLUMAR_WP_URL"), QStringLiteral("News"),
                            QStringLiteral("Soak %1").arg(i), QStringLiteral("<![CDATA[Soak article %1 & more]]>").arg(i)};
        const QString notice = PublishWordPress(request, env);
        ASSERT_TRUE(notice.isEmpty()) << "publish " << i << ": " << notice.toStdString();
        if (i < warmUp)
            continue;
        const long rss = residentKiB();
        const int fds = i == warmUp ? openFileCount() : settledOpenFileCount(fdsAfterWarmUp);
        if (i == warmUp) {
            rssAfterWarmUp = rss;
            fdsAfterWarmUp = fds;
        } else if (i > warmUp) {
            rssPeak = std::max(rssPeak, rss);
            fdsPeak = std::max(fdsPeak, fds);
        }
    }
    std::printf("[ measured ] %d publishes in %.1f s; RSS after %d: %ld KiB, peak after: %ld KiB; fds %d -> peak %d\n",
                total, double(clock.elapsed()) / 1000.0, warmUp, rssAfterWarmUp, rssPeak, fdsAfterWarmUp, fdsPeak);
    EXPECT_LE(fdsPeak, fdsAfterWarmUp + 2) << "file descriptors grow with every publish";
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory in quarantine, so resident memory says nothing
    // here; its leak checker runs at exit instead.
#else
    EXPECT_LE(rssPeak - rssAfterWarmUp, 4 * 1024) << "resident memory grows with every publish";
#endif
}
