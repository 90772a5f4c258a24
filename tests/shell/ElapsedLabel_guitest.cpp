// The elapsed-time label shared by the progress and auto-post windows: the owner's words,
// the ticking, and no tick after a stop.
#include "shell/ElapsedLabel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;

namespace {

TEST(ElapsedLabel, ShowsTheOwnersWordsOnEachTickUntilStopped)
{
    int shown = 0;
    qint64 lastSeconds = -1;
    ElapsedLabel label(
        [&](qint64 seconds) {
            ++shown;
            lastSeconds = seconds;
            return QStringLiteral("after %1").arg(seconds);
        },
        10, nullptr);
    EXPECT_EQ(label.objectName(), QStringLiteral("elapsed"));
    EXPECT_EQ(shown, 1); // shown at once, before the first tick
    EXPECT_GE(lastSeconds, 0);
    EXPECT_EQ(label.text(), QStringLiteral("after %1").arg(lastSeconds));

    // Ticks come while the event loop runs (generous bound for a busy machine).
    QElapsedTimer waited;
    waited.start();
    while (shown < 3 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(shown, 3);

    label.refresh();
    const int beforeStop = shown;
    label.stop();
    EXPECT_EQ(shown, beforeStop + 1); // the time once more
    waited.restart();
    while (waited.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shown, beforeStop + 1); // and no tick after the stop
    EXPECT_EQ(label.text(), QStringLiteral("after %1").arg(lastSeconds));
}

} // namespace
