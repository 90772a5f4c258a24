// The fault table of a publishing run with the real content sources: after a run that
// fetched every block, each fault of the services (down, time-out, HTTP 500, not XML,
// 10 MB answers) ends in a published article that holds none of the earlier blocks, with
// no error escaping, no hang and no file descriptor left open.
#include "compose/ComposeAndPublish.h"
#include "model/EditorFields.h"
#include "app/ServiceWiring.h"
#include "fakes/FaultServer.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/ParallelWork.h"
#include "platform/RunControl.h"
#include "sources/ResponseDump.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct Row {
    const char *fault;
    const char *path;      // on the fault server; nullptr: the dead address
    bool feedCheck;        // the fault hits the feed check instead of the three sources
    int timeoutSeconds = 60; // short only where the fault is a time-out
};

const Row kRows[] = {
    {"server down", nullptr, false},
    {"time-out", "/slow", false, 1},
    {"HTTP 500", "/500", false},
    {"body not XML", "/notxml", false},
    {"XML-RPC fault instead of a result", "/fault", false},
    {"10 MB answer, not XML", "/bigjunk", false},
    {"10 MB answer, well-formed XML", "/big", false},
    {"empty answer", "/empty", false},
    {"feed check: server down", nullptr, true},
    {"feed check: HTTP 500", "/500", true},
    {"feed check: body not XML", "/notxml", true},
};

} // namespace

TEST(ComposeFaults, NoStaleBlockAfterAnyFault)
{
    TempFolder folder;
    FakeContentServices services;
    FaultServer faults;
    DeadAddress dead;
    InMemoryEditorFields fields;
    fields.setText(Field::Url, QStringLiteral("http://127.0.0.1:9/xmlrpc.php"));
    fields.setText(Field::Id, QStringLiteral("writer"));
    fields.setText(Field::Title, QStringLiteral("Title"));
    fields.setText(Field::Note, QStringLiteral("note"));
    fields.setText(Field::Text8, QStringLiteral("お茶"));
    fields.setText(Field::Text9, QStringLiteral("2"));
    fields.setTicked(CheckBox::Check1, true);
    fields.setTicked(CheckBox::Check3, true);

    // A time-out long enough for any answer on a busy machine; only the time-out row
    // runs with a short one.
    Settings good = testSettings(folder.path());
    good.networkTimeoutSeconds = 60;
    services.pointAt(good);
    std::optional<PostRequest> published;
    QStringList messages;
    auto run = [&](const Settings &settings) {
        published.reset();
        messages.clear();
        const Environment env(settings);
        ComposerServices wired = makeComposerServices(env, fields, [&](const QString &m) { messages << m; });
        wired.publishWordPress = [&](PostRequest &r) { published = r; };
        ComposeAndPublish(fields, env, wired);
    };
    const QString noteOnly = QStringLiteral("<![CDATA[note]]>");

    run(good); // warm-up: one-time set-up of the libraries
    // The work threads the sources run on make their HTTP engine at their first transfer
    // and their event dispatcher at their first event-loop wait (a descriptor each): each
    // thread makes both before the count is taken.
    runAtOnce(std::vector<std::function<void()>>(kWorkThreadsAtFirstUse, [&good] {
        fetchResponseText(QStringLiteral("GET"), good.feedCheckUrl, good);
        sleepInEventLoop(1);
    }));
    const int baseline = settledOpenFileCount(openFileCount());
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.fault);
        run(good); // every block fetched and written to its file
        ASSERT_TRUE(published.has_value());
        const QString full = published->body;
        ASSERT_TRUE(full.contains(QStringLiteral("one.test")) && full.contains(QStringLiteral("rakuten.test"))
                    && full.contains(QStringLiteral("amazon.test")));

        Settings bad = good;
        bad.networkTimeoutSeconds = row.timeoutSeconds;
        const QString at = row.path ? faults.url(QString::fromLatin1(row.path)) : dead.url();
        if (row.feedCheck) {
            bad.feedCheckUrl = at;
        } else {
            bad.yahooBlogSearch = at;
            bad.rakutenEndpoint = at;
            bad.amazonEndpoint = at;
        }
        QElapsedTimer clock;
        clock.start();
        EXPECT_NO_THROW(run(bad));
        EXPECT_LT(clock.elapsed(), 90000) << "a fault took too long to end"; // never a hang
        ASSERT_TRUE(published.has_value()) << "the article was not published";
        EXPECT_EQ(messages, QStringList{QStringLiteral("投稿が完了しました！")});
        // None of the earlier run's blocks: they stay on disk but not in this article.
        for (const char *earlier : {"one.test", "rakuten.test", "amazon.test"})
            EXPECT_FALSE(published->body.contains(QLatin1String(earlier))) << earlier;
        if (QLatin1String(row.path ? row.path : "") != QLatin1String("/big")) {
            EXPECT_EQ(published->body, noteOnly);
        }
        EXPECT_TRUE(folder.exists(QStringLiteral("amazon.txt")));
        EXPECT_LE(settledOpenFileCount(baseline), baseline) << "a file descriptor was left open";
    }
}
