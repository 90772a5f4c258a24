#include "publishers/SeesaaPublisher.h"

#include "fakes/ErrorOf.h"
#include "fakes/SeesaaSite.h"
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

// Three blogs; "Catsup" begins with "Cats". In Cats, XNews and Tokyo News come before
// News, so a match on the end of an option text would pick them.
std::vector<FakeBlog> accountBlogs()
{
    return {
        {"Catsup", "101", {{"News", "21", true}}},
        {"Cats", "102", {{"未分類", "10", true}, {"XNews", "11"}, {"Tokyo News", "12"}, {"News", "13"},
                         {"cooking", "14"}, {"A&B", "15"}}},
        {"My Cats", "103", {{"News", "31", true}}},
    };
}

struct PublishCase {
    const char *name;
    QString blogName;
    QString category;
    QString expectedBlog;
    QString expectedCategory; // article__category_id as posted
    bool created;             // the category was created in the chosen blog first
};

const PublishCase kPublishCases[] = {
    {"BlogWhoseNameBeginsAnother", "Cats", "News", "102", "13", false},
    {"FirstBlog", "Catsup", "News", "101", "21", false},
    {"BlogTitleInQuotes", "My Cats", "News", "103", "31", false},
    {"LowerCaseCategory", "Cats", "cooking", "102", "14", false},
    {"CategoryWithAmpersand", "Cats", "A&B", "102", "15", false},
    {"MissingCategory", "Cats", "Travel", "102", "500", true},
    {"NoCategory", "Cats", "", "102", "10", false},
};

// A fake Seesaa with the account's blogs, and settings that point at it.
class SeesaaTest {
protected:
    SeesaaTest() { site.pointAt(settings); }

    TempFolder folder;
    SeesaaSite site{accountBlogs()};
    Settings settings = testSettings(folder.path());
};

class SeesaaPublish : public ::testing::TestWithParam<PublishCase>, protected SeesaaTest {};

TEST_P(SeesaaPublish, PostsToTheNamedBlogUnderTheCategoryAndLogsOut)
{
    const PublishCase &c = GetParam();
    PostRequest r{"user@example.jp", "secret", c.blogName, site.endpointUrl(), c.category,
                  "今日の記事 <1>", "<![CDATA[line one<br>line two & more]]>"};

    PublishSeesaa(r, Environment(settings));

    // The return address goes into the login address unencoded: its "?" arrives as "?".
    QStringList expectedLog{
        "login page load=/pages/welcome/login/input&return_url=" + site.blogAddress() + "/pages/my/home/?now_logined=1",
        "login email=user@example.jp password=secret"};
    if (c.created)
        expectedLog << "category " + c.expectedBlog + " " + c.category;
    expectedLog << "article " + c.expectedBlog << "logout next_path=" + site.blogAddress();
    EXPECT_EQ(site.log(), expectedLog);
    const FormFields article = site.article();
    EXPECT_EQ(article.value("article__subject"), "今日の記事 <1>");
    EXPECT_EQ(article.value("article__body"), "<![CDATA[line one<br>line two & more]]>");
    EXPECT_EQ(article.value("article__category_id"), c.expectedCategory);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeesaaPublish, ::testing::ValuesIn(kPublishCases),
                         [](const auto &row) { return std::string(row.param.name); });

class Seesaa : public ::testing::Test, protected SeesaaTest {};

TEST_F(Seesaa, BlogNotInTheAccountStopsBeforeAnythingIsPosted)
{
    PostRequest r{"user", "secret", "Cat", site.endpointUrl(), "News", "t", "b"};
    const PublishError e = errorOf<PublishError>([&] { PublishSeesaa(r, Environment(settings)); });
    EXPECT_THAT(e.message().toStdString(), HasSubstr("\"Cat\""));
    const QStringList log = site.log();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.at(1), "login email=user password=secret");
    EXPECT_EQ(log.at(2), "logout next_path=" + site.blogAddress());
    EXPECT_TRUE(site.article().isEmpty());
}

TEST_F(Seesaa, SiteDumpHoldsTheBlogListInTheCodePage)
{
    settings.codePage = "CP932";
    PostRequest r{"user", "secret", "Cats", site.endpointUrl(), "News", "t", "b"};

    PublishSeesaa(r, Environment(settings));

    EXPECT_EQ(folder.read("Site.txt"),
              CodePage::cp932().encode("<OPTION title=Catsup value=101 selected>Catsup</OPTION> "
                                       "<OPTION title=Cats value=102>Cats</OPTION> "
                                       "<OPTION title=\"My Cats\" value=103>My Cats</OPTION>\r\n"));
}

struct MissingCase {
    const char *name;
    QString element;
    int logLines; // what the site received before the publish stopped
};

const MissingCase kMissingCases[] = {
    {"LoginWithoutPassword", "member__password", 1},
    {"NoBlogList", "blog_id", 2},
    {"ArticleFormWithoutCategoryList", "article__category_id", 2},
};

class SeesaaMissingElement : public ::testing::TestWithParam<MissingCase>, protected SeesaaTest {};

TEST_P(SeesaaMissingElement, StopsWithABrowserErrorNamingIt)
{
    const MissingCase &c = GetParam();
    site.omitElement(c.element);
    PostRequest r{"user", "secret", "Cats", site.endpointUrl(), "News", "t", "b"};
    const BrowserError e = errorOf<BrowserError>([&] { PublishSeesaa(r, Environment(settings)); });
    EXPECT_THAT(e.message().toStdString(), HasSubstr(c.element.toStdString()));
    EXPECT_EQ(site.log().size(), c.logLines);
    EXPECT_TRUE(site.article().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, SeesaaMissingElement, ::testing::ValuesIn(kMissingCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
