// One saved row each published by the auto-poster through the browser publishers, in real
// headless Chromium against the fake JUGEM, FC2, DTI blog and Seesaa sites: the row's
// title, body and category arrive, and the journal says published. A stop after FC2's save
// journals the row as published, one during the save as uncertain; neither is posted again
// by the next run.
#include "app/ServiceWiring.h"
#include "compose/AutoPoster.h"
#include "fakes/DtiSite.h"
#include "fakes/Fc2Site.h"
#include "fakes/JugemSite.h"
#include "fakes/SeesaaSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/RunControl.h"
#include "platform/browser/ChromiumInstance.h"

#include <QCoreApplication>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace vellumar;
using namespace vellumar::test;

namespace {

// A service under test: its site, the endpoint the row holds, the settings that make the
// dispatch choose it, and what the site saved.
struct BrowserCase {
    const char *service;
    std::function<std::unique_ptr<FakeSite>()> site;
    std::function<QString(const FakeSite &)> endpoint;
    std::function<void(const FakeSite &, Settings &)> point;
    std::function<FormFields(const FakeSite &)> saved;
    const char *titleField, *bodyField, *categoryField;
    QString savedCategory;
};

QString hostAndPort(const QString &address) { return QUrl(address).authority(); }

const BrowserCase kCases[] = {
    {"JUGEM",
     [] {
         auto site = std::make_unique<JugemSite>();
         site->setCategoryOptions("<option label=\"Diary\" value=\"31\">Diary</option>\n"
                                  "<option label=\"News\" value=\"12\">News</option>");
         return std::unique_ptr<FakeSite>(std::move(site));
     },
     // The match key "jugem" in a fragment, which never reaches the site.
     [](const FakeSite &s) { return static_cast<const JugemSite &>(s).loginUrl() + QStringLiteral("#jugem"); },
     [](const FakeSite &, Settings &) {},
     [](const FakeSite &s) {
         FormFields fields;
         const auto posts = s.requestsFor("/admin/entry");
         if (!posts.empty())
             for (const char *name : {"title", "description", "category_id"})
                 fields.insert(QLatin1String(name), QString::fromStdString(posts.back().field(name)));
         return fields;
     },
     "title", "description", "category_id", "12"},
    {"FC2", [] { return std::unique_ptr<FakeSite>(std::make_unique<Fc2Site>(blogCategories())); },
     [](const FakeSite &s) { return static_cast<const Fc2Site &>(s).loginUrl(); },
     [](const FakeSite &s, Settings &settings) {
         settings.fc2Domain = hostAndPort(static_cast<const Fc2Site &>(s).loginUrl());
     },
     [](const FakeSite &s) { return static_cast<const Fc2Site &>(s).savedEntry(); }, "entry[title]", "entry[body]",
     "entry[category]", "4"},
    {"DTI blog", [] { return std::unique_ptr<FakeSite>(std::make_unique<DtiSite>(blogCategories())); },
     [](const FakeSite &s) { return static_cast<const DtiSite &>(s).loginUrl(); },
     [](const FakeSite &s, Settings &settings) {
         settings.dtiDomain = hostAndPort(static_cast<const DtiSite &>(s).loginUrl());
     },
     [](const FakeSite &s) { return static_cast<const DtiSite &>(s).savedEntry(); }, "entry[title]", "entry[body]",
     "entry[category]", "4"},
    {"Seesaa",
     [] {
         return std::unique_ptr<FakeSite>(std::make_unique<SeesaaSite>(
             std::vector<FakeBlog>{{"blog", "102", {{"未分類", "10", true}, {"News", "13"}}}}));
     },
     [](const FakeSite &s) { return static_cast<const SeesaaSite &>(s).endpointUrl() + QStringLiteral("#seesaa"); },
     [](const FakeSite &s, Settings &settings) { static_cast<const SeesaaSite &>(s).pointAt(settings); },
     [](const FakeSite &s) { return static_cast<const SeesaaSite &>(s).article(); }, "article__subject",
     "article__body", "article__category_id", "13"},
};

TEST(AutoPosterInTheBrowser, PublishesOneRowToEachBrowserService)
{
    for (const BrowserCase &c : kCases) {
        SCOPED_TRACE(c.service);
        RunControl::clearStop();
        TempFolder folder;
        const std::unique_ptr<FakeSite> site = c.site();
        Settings settings = testSettings(folder.path());
        c.point(*site, settings);
        const Environment env(settings);
        folder.write(QStringLiteral("wp.csv"),
                     QStringLiteral("user,secret,%1,blog,自動投稿の記事,News,一行目&vbcrlf&二行目,,0\r\n")
                         .arg(c.endpoint(*site))
                         .toUtf8());
        AutoPostOptions options;
        options.file = folder.file(QStringLiteral("wp.csv"));
        const AutoPostSummary summary = RunAutoPost(options, env, makeComposerServices, {},
                                                    PasswordProtection(folder.file(QStringLiteral("key"))));
        ASSERT_EQ(summary.rows.size(), 1);
        EXPECT_EQ(summary.rows[0].state, RowState::Published) << summary.rows[0].detail.toStdString();
        EXPECT_EQ(summary.rows[0].service, QString::fromUtf8(c.service));
        const FormFields saved = c.saved(*site);
        EXPECT_EQ(saved.value(QLatin1String(c.titleField)), QStringLiteral("自動投稿の記事"));
        EXPECT_EQ(saved.value(QLatin1String(c.bodyField)), QStringLiteral("<![CDATA[一行目<br>二行目]]>"));
        EXPECT_EQ(saved.value(QLatin1String(c.categoryField)), c.savedCategory);
        EXPECT_TRUE(folder.read(QStringLiteral("autopost.jsonl")).contains("\"result\":\"published\""));
    }
}

TEST(AutoPosterInTheBrowser, AStopAfterOrDuringTheSaveIsNeverPostedAgain)
{
    const struct {
        const char *name;
        const char *stopAtStep;
        const char *result;
        RowState state, rerunState;
    } cases[] = {
        {"stop in the end pause, after the save", "waiting before the end", "published", RowState::Published,
         RowState::Skipped},
        {"stop as the save begins", "saving the article", "uncertain", RowState::Uncertain, RowState::Uncertain},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunControl::clearStop();
        TempFolder folder;
        Fc2Site site(blogCategories());
        Settings settings = testSettings(folder.path());
        settings.fc2Domain = hostAndPort(site.loginUrl());
        settings.endPauseMs = 60000;
        const Environment env(settings);
        folder.write(QStringLiteral("wp.csv"),
                     QStringLiteral("user,secret,%1,blog,記事,News,本文,,0\r\n").arg(site.loginUrl()).toUtf8());
        AutoPostOptions options;
        options.file = folder.file(QStringLiteral("wp.csv"));
        AutoPostListener listener;
        listener.rowChanged = [&](int, const AutoPostRow &row) {
            // At once: the step's own wait sees it.
            if (row.detail.contains(QLatin1String(c.stopAtStep)))
                RunControl::requestStop();
        };
        const PasswordProtection protection(folder.file(QStringLiteral("key")));
        const AutoPostSummary stopped = RunAutoPost(options, env, makeComposerServices, listener, protection);
        RunControl::clearStop();
        EXPECT_TRUE(stopped.stopped);
        ASSERT_EQ(stopped.rows.size(), 1);
        EXPECT_EQ(stopped.rows[0].state, c.state) << stopped.rows[0].detail.toStdString();
        EXPECT_TRUE(folder.read(QStringLiteral("autopost.jsonl")).contains(QByteArray("\"result\":\"") + c.result + '"'));
        const qsizetype saves = site.log().count(QStringLiteral("save"));

        settings.endPauseMs = 0;
        const AutoPostSummary rerun = RunAutoPost(options, Environment(settings), makeComposerServices, {}, protection);
        ASSERT_EQ(rerun.rows.size(), 1);
        EXPECT_EQ(rerun.rows[0].state, c.rerunState) << rerun.rows[0].detail.toStdString();
        EXPECT_EQ(site.log().count(QStringLiteral("save")), saves);
        EXPECT_EQ(site.log().count(QStringLiteral("login id=user pass=secret")), 1);
    }
}

// The browser rows of one run share one Chromium: three JUGEM rows start one browser,
// and each row is posted whole.
TEST(AutoPosterInTheBrowser, BrowserRowsOfOneRunShareOneBrowser)
{
    RunControl::clearStop();
    TempFolder folder;
    const std::unique_ptr<FakeSite> site = kCases[0].site();
    const Environment env(testSettings(folder.path()));
    QString rows;
    for (int n = 1; n <= 3; ++n)
        rows += QStringLiteral("user,secret,%1,blog,記事 %2,News,本文 %2,,0\r\n").arg(kCases[0].endpoint(*site)).arg(n);
    folder.write(QStringLiteral("wp.csv"), rows.toUtf8());
    AutoPostOptions options;
    options.file = folder.file(QStringLiteral("wp.csv"));
    const int startedBefore = ChromiumInstance::startedInProcess();
    const AutoPostSummary summary =
        RunAutoPost(options, env, makeComposerServices, {}, PasswordProtection(folder.file(QStringLiteral("key"))));
    EXPECT_EQ(summary.published, 3);
    EXPECT_EQ(ChromiumInstance::startedInProcess() - startedBefore, 1);
    const auto posts = site->requestsFor("/admin/entry");
    ASSERT_EQ(posts.size(), 3u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(QString::fromStdString(posts[size_t(n - 1)].field("title")), QStringLiteral("記事 %1").arg(n));
}

} // namespace
