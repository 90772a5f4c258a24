#pragma once
// The FC2 and DTI blog publishers drive the same kind of web editor: a category list
// "entry[category]", a new-category field "name", the form "entry" and the editor's
// commands. One table of cases serves both; each row says what each service saves, since
// FC2 looks the new category up again and DTI blog saves what the editor then shows.
// Included by the test file of each publisher, which defines editorService().
#include "fakes/ErrorOf.h"
#include "fakes/FakeSite.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vellumar::test {

struct EditorCase {
    const char *name;
    std::vector<FakeOption> categories;
    QString category;
    QString fc2Saved;    // entry[category] as FC2 saved it
    QString dtiSaved;    // entry[category] as DTI blog saved it
    QStringList created; // categories the editor was asked to add
};

const EditorCase kEditorCases[] = {
    {"Listed", blogCategories(), "News", "4", "4", {}},
    {"ListedLowerCase", blogCategories(), "news", "5", "5", {}},
    {"ListedWithAmpersand", blogCategories(), "A&B", "6", "6", {}},
    // Added; FC2 finds it in the reloaded editor, DTI blog saves the editor's own choice.
    {"Missing", blogCategories(), "Travel", "100", "1", {"Travel"}},
    {"MissingBesideLongerNames", {{"XNews", "2", true}, {"Tokyo News", "3"}}, "News", "100", "2", {"News"}},
    {"NoCategory", blogCategories(), "", "1", "1", {}},
    // The option carries no value attribute: nothing is written, the editor's own choice
    // stays.
    {"OptionWithoutValue", {{"News", ""}, {"Other", "7", true}}, "News", "7", "7", {}},
    {"OptionWithoutValueAfterOthers", {{"Other", "7"}, {"News", ""}, {"Third", "8", true}}, "News", "8", "8", {}},
};

struct EditorMissingCase {
    const char *name;
    QString element;
    QString category;
    QStringList log; // what the site received before the publish stopped
};

// One service under test: its fake site, its publisher and its column of the table.
struct EditorService {
    std::function<std::unique_ptr<FakeSite>(std::vector<FakeOption>)> site;
    std::function<QString(const FakeSite &)> loginUrl;
    std::function<FormFields(const FakeSite &)> savedEntry;
    std::function<void(PostRequest &, const Environment &)> publish;
    QString EditorCase::*saved;
    std::vector<EditorMissingCase> missing; // pages without an element, each its own
};

// The service of a fake site type (with loginUrl() and savedEntry()) and a publisher.
template <class Site>
EditorService editorServiceOf(QString (*publish)(PostRequest &, const Environment &), QString EditorCase::*saved,
                              std::vector<EditorMissingCase> missing)
{
    return {[](std::vector<FakeOption> categories) { return std::make_unique<Site>(std::move(categories)); },
            [](const FakeSite &site) { return static_cast<const Site &>(site).loginUrl(); },
            [](const FakeSite &site) { return static_cast<const Site &>(site).savedEntry(); },
            publish, saved, std::move(missing)};
}

// Defined by the including test file.
const EditorService &editorService();

class EditorPublishTest {
protected:
    TempFolder folder;
    Environment env{testSettings(folder.path())};
    const EditorService &service = editorService();
};

class EditorPublish : public ::testing::TestWithParam<EditorCase>, protected EditorPublishTest {};

TEST_P(EditorPublish, SavesTheArticleUnderTheCategoryAndLogsOut)
{
    const EditorCase &c = GetParam();
    const std::unique_ptr<FakeSite> site = service.site(c.categories);
    PostRequest r{"user", "secret", "blog", service.loginUrl(*site), c.category, "今日の記事 <1>",
                  "<![CDATA[line one<br>line two & more]]>"};

    service.publish(r, env);

    QStringList expectedLog{"login id=user pass=secret"};
    for (const QString &name : c.created)
        expectedLog << "category " + name;
    expectedLog << "save" << "logout";
    EXPECT_EQ(site->log(), expectedLog);
    const FormFields saved = service.savedEntry(*site);
    EXPECT_EQ(saved.value("entry[title]"), "今日の記事 <1>");
    EXPECT_EQ(saved.value("entry[body]"), "<![CDATA[line one<br>line two & more]]>");
    EXPECT_EQ(saved.value("entry[category]"), c.*service.saved);
}

INSTANTIATE_TEST_SUITE_P(Categories, EditorPublish, ::testing::ValuesIn(kEditorCases),
                         [](const auto &row) { return std::string(row.param.name); });

class EditorMissingElement : public ::testing::TestWithParam<EditorMissingCase>, protected EditorPublishTest {};

TEST_P(EditorMissingElement, StopsWithABrowserErrorNamingIt)
{
    const EditorMissingCase &c = GetParam();
    const std::unique_ptr<FakeSite> site = service.site(blogCategories());
    site->omitElement(c.element);
    PostRequest r{"user", "secret", "", service.loginUrl(*site), c.category, "t", "b"};
    const BrowserError e = errorOf<BrowserError>([&] { service.publish(r, env); });
    EXPECT_THAT(e.message().toStdString(), ::testing::HasSubstr(c.element.toStdString()));
    EXPECT_EQ(site->log(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Pages, EditorMissingElement, ::testing::ValuesIn(editorService().missing),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace vellumar::test
