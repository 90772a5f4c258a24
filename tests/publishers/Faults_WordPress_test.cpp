// The fault table of the XML-RPC publisher and the category list: a blog that is down, too
// slow, answers HTTP 500, a body that is not XML, an XML-RPC fault, a 10 MB answer or an
// empty one; each ends in a NetworkError or PublishError with a readable message (the
// blog's fault string where it sent one), no hang and no file descriptor left open.
#include "model/PostRequest.h"
#include "fakes/FaultServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "publishers/getcategosub.h"
#include "publishers/rpcMT.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

enum class Kind { Network, Publish };

struct Row {
    const char *fault;
    const char *path; // nullptr: the dead address
    Kind kind;
    const char *message; // part of the message
    bool emptyList;      // the category list's result: no error, an empty "\catelist.txt"
};

const Row kRows[] = {
    {"server down", nullptr, Kind::Network, "127.0.0.1", false},
    {"time-out", "/slow", Kind::Network, "127.0.0.1", false},
    {"HTTP 500", "/500", Kind::Network, "500", false},
    {"body not XML", "/notxml", Kind::Publish, "", true},
    {"XML-RPC fault", "/fault", Kind::Publish, "Incorrect username or password.", false},
    {"10 MB answer", "/big", Kind::Publish, "", true},
    {"empty answer", "/empty", Kind::Publish, "", true},
};

// Runs work and checks that it ends in the row's error with a readable message.
void expectFault(const Row &row, const std::function<void()> &work, const char *what)
{
    SCOPED_TRACE(what);
    try {
        work();
        ADD_FAILURE() << "no error";
    } catch (const NetworkError &e) {
        // An HTTP error status is a failed step to the publisher, a failed request to the list.
        EXPECT_TRUE(row.kind == Kind::Network || QLatin1String(row.path) == QLatin1String("/500")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
    } catch (const PublishError &e) {
        EXPECT_TRUE(row.kind == Kind::Publish || QLatin1String(row.path) == QLatin1String("/500")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
        EXPECT_GT(e.message().size(), 20) << e.message().toStdString();
    }
}

} // namespace

TEST(WordPressFaults, EveryRowEndsInAClearError)
{
    FaultServer faults;
    DeadAddress dead;
    TempFolder folder;
    Environment env(testSettings(folder.path()));
    env.settings.networkTimeoutSeconds = 1;
    int baseline = -1;
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.fault);
        const QString url = row.path ? faults.url(QString::fromLatin1(row.path)) : dead.url(QStringLiteral("/xmlrpc.php"));
        QElapsedTimer clock;
        clock.start();
        expectFault(row, [&] {
            PostRequest request{QStringLiteral("admin"), QStringLiteral("secret"), QStringLiteral("blog"), url,
                                QStringLiteral("News"), QStringLiteral("Title"), QStringLiteral("<![CDATA[body]]>")};
            PublishWordPress(request, env);
        }, "publish");
        auto list = [&] {
            const PostRequest request{QStringLiteral("admin"), QStringLiteral("secret"), QStringLiteral("blog"), url,
                                      QStringLiteral("News"), QStringLiteral("Title"), QStringLiteral("body")};
            FetchCategoryList(request, env);
        };
        if (row.emptyList) { // an answer without categories is an empty list
            folder.write(QStringLiteral("catelist.txt"), "Old\r\n");
            EXPECT_NO_THROW(list());
            EXPECT_TRUE(folder.read(QStringLiteral("catelist.txt")).isEmpty());
        } else {
            expectFault(row, list, "category list");
        }
        EXPECT_LT(clock.elapsed(), 10000);
        // The dump never holds the password, whatever went wrong.
        EXPECT_FALSE(folder.read(QStringLiteral("xxx.txt")).contains("secret"));
        if (baseline < 0)
            baseline = settledOpenFileCount(openFileCount()); // after the first row's one-time set-up
        EXPECT_LE(settledOpenFileCount(baseline), baseline) << "a file descriptor was left open";
    }
}
