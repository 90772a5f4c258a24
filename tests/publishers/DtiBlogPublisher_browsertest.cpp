#include "publishers/DtiBlogPublisher.h"

#include "fakes/DtiSite.h"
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
    QString expectedValue; // entry[category] as saved
    QStringList created;   // categories the editor was asked to add
};

const CategoryCase kCategoryCases[] = {
    {"Listed", blogCategories(), "News", "4", {}},
    {"ListedLowerCase", blogCategories(), "news", "5", {}},
    {"ListedWithAmpersand", blogCategories(), "A&B", "6", {}},
    // Added, then saved with what the editor shows (its first, selected option).
    {"Missing", blogCategories(), "Travel", "1", {"Travel"}},
    {"MissingBesideLongerNames", {{"XNews", "2", true}, {"Tokyo News", "3"}}, "News", "2", {"News"}},
    {"NoCategory", blogCategories(), "", "1", {}},
    {"OptionWithoutValue", {{"News", ""}, {"Other", "7", true}}, "News", "7", {}},
};

class DtiPublish : public ::testing::TestWithParam<CategoryCase> {
protected:
    TempFolder folder;
    Environment env{testSettings(folder.path())};
};

TEST_P(DtiPublish, SavesTheArticleUnderTheCategoryAndLogsOut)
{
    const CategoryCase &c = GetParam();
    DtiSite site(c.categories);
    PostRequest r{"user", "secret", "blog", site.loginUrl(), c.category, "今日の記事 <1>",
                  "<![CDATA[line one<br>line two & more]]>"};

    PublishDtiBlog(r, env);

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

INSTANTIATE_TEST_SUITE_P(Categories, DtiPublish, ::testing::ValuesIn(kCategoryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DtiSiteDump, HoldsTheCategoryListAsTheBrowserSerialisesItInTheCodePage)
{
    TempFolder folder;
    Settings settings = testSettings(folder.path());
    settings.codePage = "CP932";
    const Environment env(settings);
    DtiSite site({{"未分類", "1", true}, {"Tokyo News", "3"}, {"A&B", "6"}});
    PostRequest r{"user", "secret", "", site.loginUrl(), "A&B", "t", "b"};

    PublishDtiBlog(r, env);

    EXPECT_EQ(folder.read("Site.txt"),
              CodePage::cp932().encode("<OPTION value=1 selected>未分類</OPTION> <OPTION value=3>Tokyo News</OPTION> "
                                       "<OPTION value=6>A&amp;B</OPTION>\r\n"));
    EXPECT_EQ(site.savedEntry().value("entry[category]"), "6");
}

struct MissingCase {
    const char *name;
    QString element;
    QStringList log; // what the site received before the publish stopped
};

const MissingCase kMissingCases[] = {
    {"LoginWithoutButton", "submit", {}},
    {"EditorWithoutCategoryList", "entry[category]", {"login id=user pass=secret"}},
    {"EditorWithoutTitle", "entry[title]", {"login id=user pass=secret"}},
};

class DtiMissingElement : public ::testing::TestWithParam<MissingCase> {
protected:
    TempFolder folder;
    Environment env{testSettings(folder.path())};
};

TEST_P(DtiMissingElement, StopsWithABrowserErrorNamingIt)
{
    const MissingCase &c = GetParam();
    DtiSite site(blogCategories());
    site.omitElement(c.element);
    PostRequest r{"user", "secret", "", site.loginUrl(), "News", "t", "b"};
    try {
        PublishDtiBlog(r, env);
        FAIL() << "no error";
    } catch (const BrowserError &e) {
        EXPECT_THAT(e.message().toStdString(), HasSubstr(c.element.toStdString()));
    }
    EXPECT_EQ(site.log(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Pages, DtiMissingElement, ::testing::ValuesIn(kMissingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
