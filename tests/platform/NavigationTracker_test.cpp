// The navigation tracker's reading of the page's events: the document a navigation the
// browser was asked for brings is told by its loader.
#include "platform/browser/NavigationTracker.h"

#include <gtest/gtest.h>

using namespace vellumar;

namespace {

QJsonObject navigated(const char *frame, const char *loader, const char *parent = nullptr)
{
    QJsonObject f{{QStringLiteral("id"), QLatin1String(frame)}, {QStringLiteral("loaderId"), QLatin1String(loader)}};
    if (parent)
        f.insert(QStringLiteral("parentId"), QLatin1String(parent));
    return QJsonObject{{QStringLiteral("frame"), f}};
}

TEST(NavigationTracker, TheAskedForNavigationsDocumentIsToldByItsLoader)
{
    NavigationTracker n(QStringLiteral("main"));
    n.onEvent(QStringLiteral("Page.frameNavigated"), navigated("main", "old"));
    n.beginNavigation();
    EXPECT_TRUE(n.token().isEmpty()); // nothing stamped on the page
    n.navigationStarted(QStringLiteral("new"));
    EXPECT_TRUE(n.awaitsLoader());
    EXPECT_FALSE(n.awaitedDocumentCommitted()); // still the old document

    struct Step {
        const char *what;
        QJsonObject event;
        bool committed;
    };
    const Step steps[] = {
        {"a child frame's document", navigated("child", "new", "main"), false},
        {"another frame's document", navigated("other", "new"), false},
        {"the navigation's document", navigated("main", "new"), true},
        {"a later document", navigated("main", "later"), false},
    };
    for (const Step &step : steps) {
        n.onEvent(QStringLiteral("Page.frameNavigated"), step.event);
        EXPECT_EQ(n.awaitedDocumentCommitted(), step.committed) << step.what;
    }
}

TEST(NavigationTracker, AnActionOfTheUsersKindIsToldByItsTokenNotALoader)
{
    NavigationTracker n(QStringLiteral("main"));
    n.beginNavigation();
    n.navigationStarted(QStringLiteral("new"));
    const QString token = n.beginAction(); // a submit, a click: stamped by its script
    EXPECT_FALSE(token.isEmpty());
    EXPECT_FALSE(n.awaitsLoader());
    // A navigation within the document has no loader: nothing to wait for by loader.
    n.beginNavigation();
    n.navigationStarted(QString());
    EXPECT_FALSE(n.awaitsLoader());
}

} // namespace
