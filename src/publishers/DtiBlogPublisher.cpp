#include "publishers/DtiBlogPublisher.h"

#include "platform/Browser.h"
#include "platform/Environment.h"
#include "publishers/MarkupDump.h"
#include "publishers/OptionValue.h"
#include "publishers/PublishSteps.h"

#include <optional>

namespace vellumar {

void PublishDtiBlog(PostRequest &request, const Environment &env)
{
    PublishSteps steps(QStringLiteral("DTIブログ"), true);
    Browser browser(env.settings, Browser::Visibility::Visible);
    steps.run(PageStep::OpenLoginPage, [&] {
        browser.navigate(request.endpointUrl);
        browser.setVisible(true);
        WaitForPage(browser);
    });

    steps.run(PageStep::Login, [&] {
        Form login = browser.document().form(QStringLiteral("form1"));
        login.element(QStringLiteral("id")).setValue(request.userId);
        login.element(QStringLiteral("pass")).setValue(request.password);
        login.element(QStringLiteral("submit")).click();
        WaitForPage(browser);
    });
    steps.checkLogin(browser, QStringLiteral("pass"));

    std::optional<Element> categories;
    QString markup;
    steps.run(PageStep::OpenEditor, [&] {
        browser.navigate(browser.locationUrl() + QStringLiteral("?mode=editor&process=new"));
        WaitForPage(browser);
        categories.emplace(browser.document().all(QStringLiteral("entry[category]")));
        markup = categories->innerHtml();
        WriteMarkupDump(QStringLiteral("\\Site.txt"), markup, env.folder);
    });

    // An empty category means none is chosen: no unnamed category is added.
    if (!request.category.isEmpty()) {
        steps.run(PageStep::Category, [&] {
            const qsizetype at = markup.indexOf(OptionSearchText(request.category));
            if (at >= 0) {
                if (const std::optional<QString> value = ExtractOptionValue(markup, at, QStringLiteral("<OPTION value=")))
                    categories->setValue(*value);
            } else {
                // Added to the list; the article is saved with whatever the editor then shows.
                browser.document().all(QStringLiteral("name")).setValue(request.category);
                browser.navigate2(QStringLiteral("JavaScript:Editor.commands.submit('category').execute()"));
                WaitForPage(browser);
            }
        });
    }

    std::optional<Form> entry;
    steps.run(PageStep::Title, [&] {
        entry.emplace(browser.document().form(QStringLiteral("entry")));
        entry->element(QStringLiteral("entry[title]")).setValue(request.title);
    });
    steps.run(PageStep::Body, [&] { entry->element(QStringLiteral("entry[body]")).setValue(request.body); });
    steps.run(PageStep::Save, [&] {
        browser.navigate2(QStringLiteral("JavaScript:Editor.commands.submit('save').execute()"));
        WaitForPage(browser);
    });

    steps.run(PageStep::LogOut, [&] {
        browser.navigate2(QStringLiteral("javascript:document.logout.submit().execute()"));
        WaitForPage(browser);
    });

    browser.quit();
    PauseMs(env.settings.endPauseMs);
}

} // namespace vellumar
