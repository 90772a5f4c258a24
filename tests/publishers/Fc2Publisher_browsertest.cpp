#include "publishers/Fc2Publisher.h"

#include "fakes/Fc2Site.h"
#include "fakes/RecordingProgress.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;
using ::testing::HasSubstr;

namespace {

struct CategoryCase {
    const char *name;
    std::vector<FakeOption> categories;
    QString category;
    QString expectedValue;  // entry[category] as saved
    QStringList created;    // categories the editor was asked to add
};

const CategoryCase kCategoryCases[] = {
    {"Listed", blogCategories(), "News", "4", {}},
    {"ListedLowerCase", blogCategories(), "news", "5", {}},
    {"ListedWithAmpersand", blogCategories(), "A&B", "6", {}},
    {"Missing", blogCategories(), "Travel", "100", {"Travel"}},
    {"MissingBesideLongerNames", {{"XNews", "2"}, {"Tokyo News", "3", true}}, "News", "100", {"News"}},
    {"NoCategory", blogCategories(), "", "1", {}},
    // The option carries no value attribute: nothing is written, the editor's own choice
    // stays.
    {"OptionWithoutValue", {{"News", ""}, {"Other", "7", true}}, "News", "7", {}},
    {"OptionWithoutValueAfterOthers", {{"Other", "7"}, {"News", ""}, {"Third", "8", true}}, "News", "8", {}},
};

class Fc2Publish : public ::testing::TestWithParam<CategoryCase> {
protected:
    TempFolder folder;
    Environment env{testSettings(folder.path())};

    PostRequest request(const Fc2Site &site, const QString &category) const
    {
        return {"user", "secret", "blog", site.loginUrl(), category, "今日の記事 <1>",
                "<![CDATA[line one<br>line two & more]]>"};
    }
};

TEST_P(Fc2Publish, SavesTheArticleUnderTheCategoryAndLogsOut)
{
    const CategoryCase &c = GetParam();
    Fc2Site site(c.categories);
    PostRequest r = request(site, c.category);

    PublishFc2(r, env);

    QStringList expectedLog{"login id=user pass=secret"};
    for (const QString &name : c.created)
        expectedLog << "category " + name;
    expectedLog << "save" << "logout";
    EXPECT_EQ(site.log(), expectedLog);
    const FormFields saved = site.savedEntry();
    EXPECT_EQ(saved.value("entry[title]"), "今日の記事 <1>");
    EXPECT_EQ(saved.value("entry[body]"), "<![CDATA[line one<br>line two & more]]>");
    EXPECT_EQ(saved.value("entry[category]"), c.expectedValue);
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

INSTANTIATE_TEST_SUITE_P(Categories, Fc2Publish, ::testing::ValuesIn(kCategoryCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct MissingCase {
    const char *name;
    QString element;
    QString category;
    QStringList log; // what the site received before the publish stopped
};

const MissingCase kMissingCases[] = {
    {"LoginWithoutPassword", "pass", "News", {}},
    {"EditorWithoutBody", "entry[body]", "News", {"login id=user pass=secret"}},
    {"EditorWithoutNewCategoryField", "name", "Travel", {"login id=user pass=secret"}},
};

class Fc2MissingElement : public ::testing::TestWithParam<MissingCase> {
protected:
    TempFolder folder;
    Environment env{testSettings(folder.path())};
};

TEST_P(Fc2MissingElement, StopsWithABrowserErrorNamingIt)
{
    const MissingCase &c = GetParam();
    Fc2Site site(blogCategories());
    site.omitElement(c.element);
    PostRequest r{"user", "secret", "", site.loginUrl(), c.category, "t", "b"};
    try {
        PublishFc2(r, env);
        FAIL() << "no error";
    } catch (const BrowserError &e) {
        EXPECT_THAT(e.message().toStdString(), HasSubstr(c.element.toStdString()));
    }
    EXPECT_EQ(site.log(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Pages, Fc2MissingElement, ::testing::ValuesIn(kMissingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
