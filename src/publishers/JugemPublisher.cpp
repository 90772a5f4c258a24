#include "publishers/JugemPublisher.h"

#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/WebAddress.h"
#include "platform/MarkupEscape.h"
#include "platform/TrimBlanks.h"
#include "publishers/MarkupDump.h"
#include "publishers/OptionValue.h"
#include "publishers/PageSteps.h"
#include "publishers/PlainHttpLogin.h"
#include <QStringList>

namespace vellumar {
namespace {

const QString kDump = QStringLiteral("\\bbb.txt");

} // namespace

std::optional<QString> FindJugemCategoryValue(const QStringList &dumpLines, const QString &category)
{
    const QString search = OptionSearchText(category);
    const QString prefix = QStringLiteral("<OPTION label=") + serialisedAttributeValue(TrimBlanks(category))
                           + QStringLiteral(" value=");
    std::optional<QString> value;
    for (const QString &line : dumpLines) {
        const qsizetype at = line.indexOf(search);
        if (at < 0)
            continue;
        if (const auto found = ExtractOptionValue(line, at, prefix))
            value = found;
    }
    return value;
}

namespace {

QString publishJugem(PostRequest &request, const Environment &env, PageSteps &steps)
{
    RequireWebAddress(request.endpointUrl, steps.headline());
    const std::unique_ptr<Browser> started = steps.startAndOpen(request.endpointUrl);
    Browser &browser = *started;

    Form login = browser.document().form(QStringLiteral("login_form"));
    RefusePlainHttpLoginForm(browser, login, env.settings, steps.headline());
    login.fillAndSubmit({{QStringLiteral("account_name"), request.userId}, {QStringLiteral("password"), request.password}});
    WaitForPage(browser);
    steps.loginSubmitted(browser, QStringLiteral("password"));

    steps.begin(PageStep::Category);
    const QString location = browser.locationUrl();
    browser.navigate(location + QStringLiteral("?mode=entry"));
    WaitForPage(browser);

    Document doc = browser.document();
    WriteMarkupDump(kDump, doc.bodyInnerHtml(), env.folder);
    const std::optional<QString> value = FindJugemCategoryValue(env.folder.readLines(kDump), request.category);
    Element categoryList = doc.all(QStringLiteral("category_id"));
    if (value) {
        categoryList.setValue(*value);
    } else {
        // Second attempt: the option whose label (or text, when it has no label) is the
        // category. When there is none the list keeps what the page chose.
        categoryList.selectOptionByLabel(request.category);
    }

    steps.begin(PageStep::Title);
    Form entry = doc.form(QStringLiteral("form1"));
    entry.setField(QStringLiteral("title"), request.title);
    steps.begin(PageStep::Body);
    entry.setField(QStringLiteral("description"), request.body);
    steps.begin(PageStep::Save);
    entry.submit();
    WaitForPage(browser);
    steps.saved();

    const QString notice = steps.logOut([&] {
        browser.navigate(location + QStringLiteral("?mode=logout"));
        WaitForPage(browser);
    });

    steps.quitAndPause(browser);
    return notice;
}

} // namespace

QString PublishJugem(PostRequest &request, const Environment &env)
{
    PageSteps steps(env, QT_TRANSLATE_NOOP("Progress", "JUGEM"));
    QString notice;
    steps.explainFailures([&] { notice = publishJugem(request, env, steps); });
    return notice;
}

} // namespace vellumar
