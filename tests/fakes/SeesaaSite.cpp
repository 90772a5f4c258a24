#include "fakes/SeesaaSite.h"

#include "platform/Settings.h"

#include <QUrl>
#include <httplib.h>

namespace vellumar::test {

namespace {

const char *const kHtml = "text/html; charset=UTF-8";

// Choosing a blog opens the same page again with that blog: the choice holds for that
// page only, as the page's forms carry it.
const char *const kBlogScript = R"(<script>
function chooseBlog(list) {
  location.href = location.pathname + '?blog_id=' + encodeURIComponent(list.value);
}
</script>)";

// The query as it arrived on the wire, nothing decoded.
QString wireQuery(const httplib::Request &request)
{
    return QString::fromStdString(RecordedRequest::of(request).query);
}

} // namespace

SeesaaSite::SeesaaSite(std::vector<FakeBlog> blogs) : FakeSite(2, true), m_blogs(std::move(blogs))
{
    constexpr int account = 0;
    constexpr int blog = 1;

    get("/www/pages/wizard/start", [this](const httplib::Request &req, httplib::Response &res) {
        record(QStringLiteral("login page ") + wireQuery(req));
        QString body = QStringLiteral("<form method=\"post\" action=\"/www/login\">\n<input type=\"hidden\" name=\"return_url\" value=")
            + HtmlAttribute(QString::fromStdString(req.get_param_value("return_url"))) + QStringLiteral(">\n");
        body += unlessOmitted(QStringLiteral("member__email"), QStringLiteral("Mail <input type=\"text\" name=\"member__email\">\n"));
        body += unlessOmitted(QStringLiteral("member__password"), QStringLiteral("Password <input type=\"password\" name=\"member__password\">\n"));
        body += QStringLiteral("</form>\n<form name=\"search\" action=\"/www/search\"><input type=\"text\" name=\"q\"></form>");
        res.set_content(Page(QStringLiteral("Seesaa login"), body), kHtml);
    }, account);
    post("/www/login", [this](const httplib::Request &req, httplib::Response &res) {
        const FormFields f = FieldsOf(req);
        record(QStringLiteral("login email=%1 password=%2").arg(f.value("member__email"), f.value("member__password")));
        // The blog service joins the session on its own host, then goes on to return_url.
        const std::string token = startSession(res);
        res.set_redirect((blogAddress() + QStringLiteral("/pages/signon?ticket=") + QString::fromStdString(token)
                          + QStringLiteral("&return_url=") + QString::fromLatin1(QUrl::toPercentEncoding(f.value("return_url"))))
                             .toStdString(),
                         303);
    }, account);
    get("/www/pages/my/home/logout", [this](const httplib::Request &req, httplib::Response &res) {
        endSession(req);
        record(QStringLiteral("logout ") + wireQuery(req));
        res.set_content(Page(QStringLiteral("Logged out"), QStringLiteral("<p>Logged out.</p>")), kHtml);
    }, account);

    get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(Page(QStringLiteral("Seesaa BLOG"), QStringLiteral("<p>Seesaa BLOG</p>")), kHtml);
    }, blog);
    // The blog service's own pages, signed in only: without the account's session cookie
    // (cookies do not tell ports apart) they send the browser to the login page, which
    // comes back to them.
    const Handler toLogin = [this](const httplib::Request &req, httplib::Response &res) {
        const QString back = blogAddress() + QString::fromStdString(RecordedRequest::of(req).target);
        res.set_redirect((accountAddress() + QStringLiteral("/www/pages/wizard/start?return_url=")
                          + QString::fromLatin1(QUrl::toPercentEncoding(back)))
                             .toStdString(),
                         303);
    };
    get("/pages/signon", [this](const httplib::Request &req, httplib::Response &res) {
        if (!joinSession(req.get_param_value("ticket"), res)) {
            res.status = 403;
            res.set_content(Page(QStringLiteral("Refused"), QStringLiteral("<p>No such sign-on.</p>")), kHtml);
            return;
        }
        res.set_redirect(req.get_param_value("return_url"), 303);
    }, blog);
    get("/pages/my/home/", signedIn([](const httplib::Request &, httplib::Response &res) {
        res.set_content(Page(QStringLiteral("My page"), QStringLiteral("<p>My page</p>")), kHtml);
    }, toLogin), blog);
    get("/pages/my/blog/category/edit/list", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        res.set_content(categoryListPage(chosenBlog(req, "blog_id")), kHtml);
    }, toLogin), blog);
    post("/pages/my/blog/category/edit/regist", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        const QString chosen = chosenBlog(req, "current_blog");
        const QString name = FieldsOf(req).value("category__name");
        record(QStringLiteral("category %1 %2").arg(chosen, name));
        {
            std::lock_guard lock(m_mutex);
            for (FakeBlog &b : m_blogs)
                if (b.id == chosen)
                    b.categories.push_back({name, QString::number(m_nextValue++)});
        }
        res.set_redirect("/pages/my/blog/category/edit/list", 303);
    }, toLogin), blog);
    get("/pages/my/blog/article/regist/input", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        res.set_content(articlePage(chosenBlog(req, "blog_id")), kHtml);
    }, toLogin), blog);
    post("/pages/my/blog/article/regist/post", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        recordPost(req);
        record(QStringLiteral("article ") + chosenBlog(req, "current_blog"));
        res.set_content(Page(QStringLiteral("Posted"), QStringLiteral("<p>The article was posted.</p>")), kHtml);
    }, toLogin), blog);
    start();
}

void SeesaaSite::pointAt(Settings &settings) const
{
    settings.seesaaAccount = accountAddress();
    settings.seesaaBlog = blogAddress();
}

std::vector<FakeBlog> SeesaaSite::blogs() const
{
    std::lock_guard lock(m_mutex);
    return m_blogs;
}

QString SeesaaSite::chosenBlog(const httplib::Request &request, const char *field) const
{
    const QString chosen = QString::fromStdString(request.get_param_value(field));
    std::lock_guard lock(m_mutex);
    for (const FakeBlog &b : m_blogs)
        if (b.id == chosen)
            return chosen;
    return m_blogs.empty() ? QString() : m_blogs.front().id;
}

QString SeesaaSite::blogSelect(const QString &current) const
{
    if (omitted(QStringLiteral("blog_id")))
        return {};
    QStringList options;
    for (const FakeBlog &b : blogs())
        options << QStringLiteral("<option title=%1 value=%2%3>%4</option>")
                       .arg(HtmlAttribute(b.title), HtmlAttribute(b.id),
                            b.id == current ? QStringLiteral(" selected") : QString(), HtmlText(b.title));
    return QStringLiteral("<select name=\"blog_id\" onchange=\"chooseBlog(this)\">") + options.join(QLatin1Char('\n'))
        + QStringLiteral("</select>\n") + QString::fromUtf8(kBlogScript) + QLatin1Char('\n');
}

QString SeesaaSite::chosenBlogField(const QString &current)
{
    return QStringLiteral("<input type=\"hidden\" name=\"current_blog\" value=") + HtmlAttribute(current)
        + QStringLiteral(">\n");
}

std::string SeesaaSite::categoryListPage(const QString &current) const
{
    QString body = blogSelect(current)
        + QStringLiteral("<form name=\"input_form\" method=\"post\" action=\"/pages/my/blog/category/edit/regist\">\n")
        + chosenBlogField(current);
    body += unlessOmitted(QStringLiteral("category__name"), QStringLiteral("New category <input type=\"text\" name=\"category__name\">\n"));
    body += QStringLiteral("</form>");
    return Page(QStringLiteral("Categories"), body);
}

std::string SeesaaSite::articlePage(const QString &current) const
{
    std::vector<FakeOption> categories;
    for (const FakeBlog &b : blogs())
        if (b.id == current)
            categories = b.categories;
    QString body = blogSelect(current)
        + QStringLiteral("<form name=\"myform\" method=\"post\" action=\"/pages/my/blog/article/regist/post\">\n")
        + chosenBlogField(current);
    body += unlessOmitted(QStringLiteral("article__category_id"), QStringLiteral("<select name=\"article__category_id\">") + OptionsHtml(categories) + QStringLiteral("</select>\n"));
    body += unlessOmitted(QStringLiteral("article__subject"), QStringLiteral("<input type=\"text\" name=\"article__subject\">\n"));
    body += unlessOmitted(QStringLiteral("article__body"), QStringLiteral("<textarea name=\"article__body\"></textarea>\n"));
    body += QStringLiteral("</form>");
    return Page(QStringLiteral("New article"), body);
}

} // namespace vellumar::test
