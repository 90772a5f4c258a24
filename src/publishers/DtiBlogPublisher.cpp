#include "publishers/DtiBlogPublisher.h"

#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/WebAddress.h"
#include "publishers/MarkupDump.h"
#include "publishers/OptionValue.h"
#include "publishers/PageSteps.h"
#include "publishers/PlainHttpLogin.h"

namespace vellumar {

namespace {

void publishDtiBlog(PostRequest &request, const Environment &env, PageSteps &steps)
{
    RequireWebAddress(request.endpointUrl, steps.headline());
    const std::unique_ptr<Browser> started = steps.startAndOpen(request.endpointUrl);
    Browser &browser = *started;

    Form login = browser.document().form(QStringLiteral("form1"));
    RefusePlainHttpLoginForm(browser, login, env.settings, steps.headline());
    login.setFields({{QStringLiteral("id"), request.userId}, {QStringLiteral("pass"), request.password}});
    login.element(QStringLiteral("submit")).click();
    WaitForPage(browser);
    steps.loginSubmitted(browser, QStringLiteral("pass"));

    steps.begin(PageStep::Category);
    browser.navigate(browser.locationUrl() + QStringLiteral("?mode=editor&process=new"));
    WaitForPage(browser);

    Element categories = browser.document().all(QStringLiteral("entry[category]"));
    const QString markup = categories.innerHtml();
    WriteMarkupDump(QStringLiteral("\\Site.txt"), markup, env.folder);

    // An empty category means none is chosen: no unnamed category is added.
    if (!request.category.isEmpty()) {
        const qsizetype at = markup.indexOf(OptionSearchText(request.category));
        if (at >= 0) {
            if (const std::optional<QString> value = ExtractOptionValue(markup, at, QStringLiteral("<OPTION value=")))
                categories.setValue(*value);
        } else {
            // Added to the list; the article is saved with whatever the editor then shows.
            browser.document().all(QStringLiteral("name")).setValue(request.category);
            browser.navigate2(QStringLiteral("JavaScript:Editor.commands.submit('category').execute()"));
            WaitForPage(browser);
        }
    }

    steps.begin(PageStep::Title);
    Form entry = browser.document().form(QStringLiteral("entry"));
    entry.setField(QStringLiteral("entry[title]"), request.title);
    steps.begin(PageStep::Body);
    entry.setField(QStringLiteral("entry[body]"), request.body);
    steps.begin(PageStep::Save);
    browser.navigate2(QStringLiteral("JavaScript:Editor.commands.submit('save').execute()"));
    WaitForPage(browser);
    steps.saved();

    steps.begin(PageStep::LogOut);
    browser.navigate2(QStringLiteral("javascript:document.logout.submit().execute()"));
    WaitForPage(browser);

    steps.quitAndPause(browser);
}

} // namespace

QString PublishDtiBlog(PostRequest &request, const Environment &env)
{
    PageSteps steps(env, QT_TRANSLATE_NOOP("Progress", "DTI blog"));
    steps.explainFailures([&] { publishDtiBlog(request, env, steps); });
    return {};
}

} // namespace vellumar
