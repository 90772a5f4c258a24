#include "publishers/SeesaaPublisher.h"

#include "platform/browser/Browser.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/MarkupEscape.h"
#include "platform/TrimBlanks.h"
#include "platform/WebAddress.h"
#include "publishers/MarkupDump.h"
#include "publishers/OptionValue.h"
#include "publishers/PageSteps.h"
#include "publishers/PlainHttpLogin.h"

#include <QCoreApplication>

namespace vellumar {

namespace {

// A host setting without its trailing slashes, so that the fixed paths join with one.
QString withoutTrailingSlash(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

void selectBlog(Browser &browser, int index)
{
    Element blogs = browser.document().all(QStringLiteral("blog_id"));
    blogs.setSelectedIndex(index);
    blogs.fireEvent(QStringLiteral("onchange"));
}

QString readCategoryList(Browser &browser)
{
    return TrimBlanks(browser.document().all(QStringLiteral("article__category_id")).innerHtml());
}

// Seesaa's pages of the blog's administration.
struct SeesaaPages {
    QString login, categoryList, article, logout;
};

SeesaaPages seesaaPages(const Settings &settings)
{
    const QString account = withoutTrailingSlash(settings.seesaaAccount);
    const QString blog = withoutTrailingSlash(settings.seesaaBlog);
    return {account + QStringLiteral("/www/pages/wizard/start?load=/pages/welcome/login/input&return_url=") + blog
                + QStringLiteral("/pages/my/home/?now_logined=1"),
            blog + QStringLiteral("/pages/my/blog/category/edit/list"),
            blog + QStringLiteral("/pages/my/blog/article/regist/input"),
            account + QStringLiteral("/www/pages/my/home/logout?next_path=") + blog};
}

// On the article page of the blog blogIndex: chooses category, creating it first when
// the blog lacks it. An empty category means none is chosen: no unnamed category is
// created.
void chooseCategory(Browser &browser, const QString &category, int blogIndex, const SeesaaPages &pages)
{
    if (category.isEmpty())
        return;
    const QString search = OptionSearchText(category);
    QString categoryList = readCategoryList(browser);
    qsizetype at = categoryList.indexOf(search);
    if (at < 0) {
        browser.navigate(pages.categoryList);
        WaitForPage(browser);
        selectBlog(browser, blogIndex);
        WaitForPage(browser);
        Form input = browser.document().form(QStringLiteral("input_form"));
        input.fillAndSubmit({{QStringLiteral("category__name"), category}});
        WaitForPage(browser);

        browser.navigate(pages.article);
        WaitForPage(browser);
        browser.refresh();
        WaitForPage(browser);
        selectBlog(browser, blogIndex);
        WaitForPage(browser);
        categoryList = readCategoryList(browser);
        at = categoryList.indexOf(search);
    }
    if (at >= 0) {
        if (const std::optional<QString> value = ExtractOptionValue(categoryList, at, QStringLiteral("<OPTION value=")))
            browser.document().all(QStringLiteral("article__category_id")).setValue(*value);
    }
}

} // namespace

int FindSeesaaBlogIndex(const QString &blogList, const QString &blogName)
{
    // The title must end where the option's title value ends: "Cat" does not pick a blog
    // titled "Cats", and a title written in quotes is compared in quotes.
    const QString start = QStringLiteral("<OPTION title=") + serialisedAttributeValue(blogName);
    const QString separator = QStringLiteral("</OPTION> ");
    int index = -1;
    qsizetype from = 0;
    while (blogList.size() - from > 10) {
        ++index;
        if (QStringView(blogList).mid(from).startsWith(start)) {
            const qsizetype after = from + start.size();
            if (after < blogList.size()
                && (blogList.at(after) == QLatin1Char(' ') || blogList.at(after) == QLatin1Char('>')))
                return index;
        }
        const qsizetype q = blogList.indexOf(separator, from);
        if (q < 0)
            break;
        from = q + separator.size();
    }
    return -1;
}

namespace {

QString publishSeesaa(PostRequest &request, const Environment &env, PageSteps &steps)
{
    RequireWebAddress(request.endpointUrl, steps.headline());
    const SeesaaPages pages = seesaaPages(env.settings);

    // The typed address is only opened first: when it does not load, the login page
    // that follows is still the service's own.
    const std::unique_ptr<Browser> started = steps.startAndOpen(request.endpointUrl, PageSteps::Opening::MayFail);
    Browser &browser = *started;
    steps.typedAddressOpened();

    browser.navigate(pages.login);
    WaitForPage(browser);
    Form login = browser.document().form(0);
    RefusePlainHttpLoginForm(browser, login, env.settings, steps.headline());
    login.fillAndSubmit({{QStringLiteral("member__email"), request.userId}, {QStringLiteral("member__password"), request.password}});
    WaitForPage(browser);
    steps.loginSubmitted(browser, QStringLiteral("member__password"));

    steps.begin(PageStep::Category);
    browser.navigate(pages.categoryList);
    WaitForPage(browser);
    const QString blogList = TrimBlanks(browser.document().all(QStringLiteral("blog_id")).innerHtml());
    WriteMarkupDump(QStringLiteral("\\Site.txt"), blogList, env.folder);

    const int blogIndex = FindSeesaaBlogIndex(blogList, request.blogName);
    if (blogIndex < 0) {
        // Posting now would put the article into whichever blog happens to be selected.
        browser.navigate(pages.logout);
        WaitForPage(browser);
        browser.quit();
        throw PublishError(steps.headline(),
                           QCoreApplication::translate("BrowserPublish",
                                                       "The Seesaa account has no blog named \"%1\" (its blogs are "
                                                       "listed in Site.txt). Nothing was posted.")
                                   .arg(request.blogName)
                               + QLatin1Char('\n')
                               + QCoreApplication::translate("BrowserPublish",
                                                             "Enter the blog's title exactly as Seesaa shows it in "
                                                             "\"ブログタイトル\"."));
    }
    selectBlog(browser, blogIndex);

    browser.navigate(pages.article);
    WaitForPage(browser);
    selectBlog(browser, blogIndex);
    WaitForPage(browser);

    chooseCategory(browser, request.category, blogIndex, pages);

    steps.begin(PageStep::Title);
    Form article = browser.document().form(QStringLiteral("myform"));
    article.setField(QStringLiteral("article__subject"), request.title);
    steps.begin(PageStep::Body);
    article.setField(QStringLiteral("article__body"), request.body);
    steps.begin(PageStep::Save);
    article.submit();
    WaitForPage(browser);
    PauseMs(env.settings.seesaaSubmitPauseMs);
    steps.saved();

    const QString notice = steps.logOut([&] {
        browser.navigate(pages.logout);
        WaitForPage(browser);
    });

    steps.quitAndPause(browser);
    return notice;
}

} // namespace

QString PublishSeesaa(PostRequest &request, const Environment &env)
{
    PageSteps steps(env, QT_TRANSLATE_NOOP("Progress", "Seesaa"));
    QString notice;
    steps.explainFailures([&] { notice = publishSeesaa(request, env, steps); });
    return notice;
}

} // namespace vellumar
