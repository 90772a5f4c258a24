#pragma once
// A fake Seesaa on two loopback servers: the account service (server 0) with the login
// page "/www/pages/wizard/start" (first form: "member__email", "member__password") and the
// log-out page "/www/pages/my/home/logout"; the blog service (server 1) with the category
// list page "/pages/my/blog/category/edit/list" (select "blog_id", options titled by blog
// first, and form "input_form" with "category__name") and the article form
// "/pages/my/blog/article/regist/input" ("blog_id", "article__category_id", form "myform"
// with "article__subject" and "article__body"). Choosing a blog in "blog_id" (onchange)
// opens that page again for the chosen blog; a page opened without a choice is for the
// first blog. Each page's forms carry the blog chosen on that page, so a category is
// created in, and an article goes to, the blog chosen on the page that submits it. The
// login starts a session (a cookie), which the blog service joins on its own host
// ("/pages/signon", on the way back to return_url); the blog service's "/pages/my/" pages
// send a request without one to the login page, with the page to come back to.
// Log lines: "login page <query>", "login email=.. password=..", "category <blog id> <name>",
// "article <blog id>", "logout <query>"; each query as it arrived on the wire.
#include "fakes/FakeSite.h"

namespace vellumar {
struct Settings;
}

namespace vellumar::test {

struct FakeBlog {
    QString title;
    QString id;
    std::vector<FakeOption> categories;
};

class SeesaaSite : public FakeSite {
public:
    explicit SeesaaSite(std::vector<FakeBlog> blogs);
    ~SeesaaSite() override { stop(); }

    QString accountAddress() const { return address(0); }
    QString blogAddress() const { return address(1); }
    // The endpoint URL the user types: the blog service's top page.
    QString endpointUrl() const { return blogAddress() + QStringLiteral("/"); }
    // The fields of the last article post.
    FormFields article() const { return lastPost(QStringLiteral("/pages/my/blog/article/regist/post")); }
    std::vector<FakeBlog> blogs() const;
    // Points the settings' Seesaa account and blog services here.
    void pointAt(Settings &settings) const;

private:
    // The blog named by the request's field, or the first blog when it names none.
    QString chosenBlog(const httplib::Request &request, const char *field) const;
    QString blogSelect(const QString &current) const;
    static QString chosenBlogField(const QString &current);
    std::string categoryListPage(const QString &current) const;
    std::string articlePage(const QString &current) const;

    std::vector<FakeBlog> m_blogs;
    int m_nextValue = 500;
};

} // namespace vellumar::test
