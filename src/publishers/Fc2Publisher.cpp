#include "publishers/Fc2Publisher.h"

#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/WebAddress.h"
#include "platform/MarkupEscape.h"
#include "publishers/OptionValue.h"
#include "publishers/PageSteps.h"
#include "publishers/PlainHttpLogin.h"

namespace vellumar {

namespace {

// Where the option whose whole text is the category stands in the editor's markup: the
// index of the ">" closing its start tag, or -1. FC2 writes every category followed by an
// ideographic space.
qsizetype findCategory(Browser &browser, const QString &category, QString &markup)
{
    markup = browser.document().bodyInnerHtml();
    return markup.indexOf(QLatin1Char('>') + escapeText(category) + QChar(0x3000) + QStringLiteral("</OPTION>"));
}

} // namespace

namespace {

QString publishFc2(PostRequest &request, const Environment &env, PageSteps &steps)
{
    RequireWebAddress(request.endpointUrl, steps.headline());
    const std::unique_ptr<Browser> started = steps.startAndOpen(request.endpointUrl);
    Browser &browser = *started;

    Form login = browser.document().form(QStringLiteral("login"));
    RefusePlainHttpLoginForm(browser, login, env.settings, steps.headline());
    login.fillAndSubmit({{QStringLiteral("id"), request.userId}, {QStringLiteral("pass"), request.password}});
    WaitForPage(browser);
    steps.loginSubmitted(browser, QStringLiteral("pass"));

    // The page shown after the login is the new-article editor. An empty category means
    // none is chosen: nothing is looked for and no unnamed category is added.
    steps.begin(PageStep::Category);
    if (!request.category.isEmpty()) {
        QString markup;
        qsizetype at = findCategory(browser, request.category, markup);
        if (at < 0) {
            browser.document().all(QStringLiteral("name")).setValue(request.category);
            browser.navigate2(QStringLiteral("JavaScript:Editor.commands.submit('category').execute()"));
            WaitForPage(browser);
            at = findCategory(browser, request.category, markup);
        }
        if (at >= 0) {
            if (const std::optional<QString> value = ExtractOptionValue(markup, at, QStringLiteral("<OPTION value=")))
                browser.document().all(QStringLiteral("entry[category]")).setValue(*value);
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

    const QString notice = steps.logOut([&] {
        browser.navigate(browser.locationUrl() + QStringLiteral("?mode=logging&process=out"));
        WaitForPage(browser);
    });

    steps.quitAndPause(browser);
    return notice;
}

} // namespace

QString PublishFc2(PostRequest &request, const Environment &env)
{
    PageSteps steps(env, QT_TRANSLATE_NOOP("Progress", "FC2"));
    QString notice;
    steps.explainFailures([&] { notice = publishFc2(request, env, steps); });
    return notice;
}

} // namespace vellumar
