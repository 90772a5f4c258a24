// PublishDtiBlog in real headless Chromium against a fake DTI blog editor; the cases it
// shares with the FC2 publisher are in EditorPublisherTests.h.
#include "publishers/DtiBlogPublisher.h"

#include "EditorPublisherTests.h"
#include "fakes/DtiSite.h"

namespace vellumar::test {

const EditorService &editorService()
{
    static const EditorService service = editorServiceOf<DtiSite>(PublishDtiBlog, &EditorCase::dtiSaved, {
        {"LoginWithoutButton", "submit", "News", {}},
        {"EditorWithoutCategoryList", "entry[category]", "News", {"login id=user pass=secret"}},
        {"EditorWithoutTitle", "entry[title]", "News", {"login id=user pass=secret"}},
    });
    return service;
}

// "\Site.txt" holds the list as read, not trimmed: the page's line breaks and blanks
// around the options, written as the browser serialises them.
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
              CodePage::cp932().encode(" <OPTION value=1 selected>未分類</OPTION> <OPTION value=3>Tokyo News</OPTION> "
                                       "<OPTION value=6>A&amp;B</OPTION> \r\n"));
    EXPECT_EQ(site.savedEntry().value("entry[category]"), "6");
}

} // namespace vellumar::test
