// The auto-poster against the real local WordPress (the CTest fixture "wordpress"): a run
// stopped after the draft was made (step 1) journals the draft's id, and the next run goes
// on with that draft (steps 2 to 4 on the same post id), so the blog ends up with one post,
// published and filed under the row's category, not two.
#include "app/ServiceWiring.h"
#include "compose/AutoPoster.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "fakes/WordPressReadBack.h"
#include "platform/Environment.h"
#include "platform/RunControl.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

TEST(AutoPosterWordPress, ARunStoppedAfterTheDraftGoesOnWithThatDraftNextTime)
{
    const QString url = testBlog().value("VELLUMAR_WP_URL");
    ASSERT_FALSE(url.isEmpty()) << "no test WordPress: the fixture wordpress_start did not run";
    const QString admin = testBlog().value("VELLUMAR_WP_ADMIN_USER");
    const QString adminPass = testBlog().value("VELLUMAR_WP_ADMIN_PASS");
    const WordPressReadBack blog(url, admin, adminPass);

    TempFolder folder;
    Settings settings = testSettings(folder.path());
    settings.networkTimeoutSeconds = 60;
    const Environment env(settings);
    const QString title = QStringLiteral("Resumed draft %1").arg(QDateTime::currentMSecsSinceEpoch());
    folder.write(QStringLiteral("wp.csv"),
                 QStringLiteral("%1,%2,%3,Vellumar test blog,%4,News,Body of the draft,,0\r\n")
                     .arg(admin, adminPass, url, title)
                     .toUtf8());
    AutoPostOptions options;
    options.file = folder.file(QStringLiteral("wp.csv"));
    const PasswordProtection protection(folder.file(QStringLiteral("key")));

    // Stopped as step 2 begins: the draft of step 1 is on the blog.
    const QStringList before = blog.postIds();
    AutoPostListener stopAtStepTwo;
    stopAtStepTwo.rowChanged = [](int, const AutoPostRow &row) {
        if (row.detail.contains(QLatin1String("reading the category list")))
            RunControl::requestStop();
    };
    RunControl::clearStop();
    const AutoPostSummary stopped = RunAutoPost(options, env, makeComposerServices, stopAtStepTwo, protection);
    RunControl::clearStop();
    ASSERT_TRUE(stopped.stopped);
    ASSERT_EQ(stopped.rows.size(), 1);
    EXPECT_EQ(stopped.rows[0].state, RowState::Stopped);
    const QStringList drafts = blog.newSince(before);
    ASSERT_EQ(drafts.size(), 1);
    const QString draftId = drafts[0];
    EXPECT_EQ(blog.post(draftId).value("post_status").join(','), QStringLiteral("draft"));
    const QList<QByteArray> lines = folder.read(QStringLiteral("autopost.jsonl")).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject end = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(end.value("result").toString(), QStringLiteral("stopped"));
    EXPECT_EQ(end.value("draft_id").toString(), draftId);

    // The next run makes no second post: the draft is filed and published.
    const AutoPostSummary rerun = RunAutoPost(options, env, makeComposerServices, {}, protection);
    ASSERT_EQ(rerun.rows.size(), 1);
    EXPECT_EQ(rerun.rows[0].state, RowState::Published) << rerun.rows[0].detail.toStdString();
    EXPECT_EQ(rerun.rows[0].postId, draftId);
    EXPECT_EQ(blog.newSince(before), QStringList{draftId});
    const QMap<QString, QStringList> post = blog.post(draftId);
    EXPECT_EQ(post.value("post_status").join(','), QStringLiteral("publish"));
    EXPECT_EQ(post.value("categories").join(','), QStringLiteral("News"));
    EXPECT_EQ(post.value("title").join(','), title);

    // Published now: a third run skips it.
    EXPECT_EQ(RunAutoPost(options, env, makeComposerServices, {}, protection).skipped, 1);
    EXPECT_EQ(blog.newSince(before), QStringList{draftId});
}

} // namespace
