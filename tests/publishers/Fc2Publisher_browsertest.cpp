// PublishFc2 in real headless Chromium against a fake FC2 editor; the cases it shares with
// the DTI blog publisher are in EditorPublisherTests.h.
#include "publishers/Fc2Publisher.h"

#include "EditorPublisherTests.h"
#include "fakes/Fc2Site.h"
#include "fakes/RecordingProgress.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"

namespace vellumar::test {

const EditorService &editorService()
{
    static const EditorService service = editorServiceOf<Fc2Site>(PublishFc2, &EditorCase::fc2Saved, {
        {"LoginWithoutPassword", "pass", "News", {}},
        {"EditorWithoutBody", "entry[body]", "News", {"login id=user pass=secret"}},
        {"EditorWithoutNewCategoryField", "name", "Travel", {"login id=user pass=secret"}},
    });
    return service;
}

TEST(Fc2PublishSteps, ReportsEachPageStepInOrder)
{
    TempFolder folder;
    Environment env{testSettings(folder.path())};
    RecordingProgress progress;
    env.progress = &progress;
    Fc2Site site(blogCategories());
    PostRequest r{"user", "secret", "blog", site.loginUrl(), "News", "title", "body"};
    PublishFc2(r, env);
    EXPECT_EQ(progress.steps, QStringList({"FC2: starting the browser (1/8)", "FC2: logging in (2/8)",
                                           "FC2: choosing the category (3/8)", "FC2: entering the title (4/8)",
                                           "FC2: entering the body (5/8)", "FC2: saving the article (6/8)",
                                           "FC2: logging out (7/8)", "FC2: waiting before the end (8/8)"}));
}

} // namespace vellumar::test
