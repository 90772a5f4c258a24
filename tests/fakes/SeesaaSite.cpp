#include "fakes/SeesaaSite.h"

#include <httplib.h>

namespace vellumar::test {

namespace {

const char *const kHtml = "text/html; charset=UTF-8";

const char *const kBlogScript = R"(<script>
function chooseBlog(list) {
  document.cookie = 'seesaa_blog=' + list.value + '; path=/';
  location.reload();
}
</script>)";

QString queryOf(const httplib::Request &request)
{
    const std::string &target = request.target;
    const auto q = target.find('?');
    // The relay in front wrote later "?" marks as %3F.
    return q == std::string::npos ? QString()
                                  : QString::fromStdString(target.substr(q + 1)).replace(QLatin1String("%3F"), QLatin1String("?"));
}

} // namespace

SeesaaSite::SeesaaSite(std::vector<FakeBlog> blogs) : AdminSite(2, true), m_blogs(std::move(blogs))
{
    httplib::Server &account = server(0);
    httplib::Server &blog = server(1);

    account.Get("/www/pages/wizard/start", [this](const httplib::Request &req, httplib::Response &res) {
        record(QStringLiteral("login page ") + queryOf(req));
        QString body = QStringLiteral("<form method=\"post\" action=\"/www/login\">\n<input type=\"hidden\" name=\"return_url\" value=")
            + HtmlAttribute(QString::fromStdString(req.get_param_value("return_url"))) + QStringLiteral(">\n");
        if (!omitted(QStringLiteral("member__email")))
            body += QStringLiteral("Mail <input type=\"text\" name=\"member__email\">\n");
        if (!omitted(QStringLiteral("member__password")))
            body += QStringLiteral("Password <input type=\"password\" name=\"member__password\">\n");
        body += QStringLiteral("</form>\n<form name=\"search\" action=\"/www/search\"><input type=\"text\" name=\"q\"></form>");
        res.set_content(Page(QStringLiteral("Seesaa login"), body), kHtml);
    });
    account.Post("/www/login", [this](const httplib::Request &req, httplib::Response &res) {
        const FormFields f = FieldsOf(req);
        record(QStringLiteral("login email=%1 password=%2").arg(f.value("member__email"), f.value("member__password")));
        res.set_redirect(f.value("return_url").toStdString(), 303);
    });
    account.Get("/www/pages/my/home/logout", [this](const httplib::Request &req, httplib::Response &res) {
        record(QStringLiteral("logout ") + queryOf(req));
        res.set_content(Page(QStringLiteral("Logged out"), QStringLiteral("<p>Logged out.</p>")), kHtml);
    });

    blog.Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(Page(QStringLiteral("Seesaa BLOG"), QStringLiteral("<p>Seesaa BLOG</p>")), kHtml);
    });
    blog.Get("/pages/my/home/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(Page(QStringLiteral("My page"), QStringLiteral("<p>My page</p>")), kHtml);
    });
    blog.Get("/pages/my/blog/category/edit/list", [this](const httplib::Request &req, httplib::Response &res) {
        res.set_content(categoryListPage(currentBlog(req)), kHtml);
    });
    blog.Post("/pages/my/blog/category/edit/regist", [this](const httplib::Request &req, httplib::Response &res) {
        const QString current = currentBlog(req);
        const QString name = FieldsOf(req).value("category__name");
        record(QStringLiteral("category %1 %2").arg(current, name));
        {
            std::lock_guard lock(m_mutex);
            for (FakeBlog &b : m_blogs)
                if (b.id == current)
                    b.categories.push_back({name, QString::number(m_nextValue++)});
        }
        res.set_redirect("/pages/my/blog/category/edit/list", 303);
    });
    blog.Get("/pages/my/blog/article/regist/input", [this](const httplib::Request &req, httplib::Response &res) {
        res.set_content(articlePage(currentBlog(req)), kHtml);
    });
    blog.Post("/pages/my/blog/article/regist/post", [this](const httplib::Request &req, httplib::Response &res) {
        recordPost(req);
        record(QStringLiteral("article ") + currentBlog(req));
        res.set_content(Page(QStringLiteral("Posted"), QStringLiteral("<p>The article was posted.</p>")), kHtml);
    });
    start();
}

std::vector<FakeBlog> SeesaaSite::blogs() const
{
    std::lock_guard lock(m_mutex);
    return m_blogs;
}

QString SeesaaSite::currentBlog(const httplib::Request &request) const
{
    const std::string cookies = request.get_header_value("Cookie");
    const std::string key = "seesaa_blog=";
    const auto at = cookies.find(key);
    if (at != std::string::npos) {
        const auto end = cookies.find(';', at);
        return QString::fromStdString(cookies.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size()));
    }
    std::lock_guard lock(m_mutex);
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

std::string SeesaaSite::categoryListPage(const QString &current) const
{
    QString body = blogSelect(current) + QStringLiteral("<form name=\"input_form\" method=\"post\" action=\"/pages/my/blog/category/edit/regist\">\n");
    if (!omitted(QStringLiteral("category__name")))
        body += QStringLiteral("New category <input type=\"text\" name=\"category__name\">\n");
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
        + QStringLiteral("<form name=\"myform\" method=\"post\" action=\"/pages/my/blog/article/regist/post\">\n");
    if (!omitted(QStringLiteral("article__category_id")))
        body += QStringLiteral("<select name=\"article__category_id\">") + OptionsHtml(categories) + QStringLiteral("</select>\n");
    if (!omitted(QStringLiteral("article__subject")))
        body += QStringLiteral("<input type=\"text\" name=\"article__subject\">\n");
    if (!omitted(QStringLiteral("article__body")))
        body += QStringLiteral("<textarea name=\"article__body\"></textarea>\n");
    body += QStringLiteral("</form>");
    return Page(QStringLiteral("New article"), body);
}

} // namespace vellumar::test
