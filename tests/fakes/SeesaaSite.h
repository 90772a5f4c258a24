#pragma once
// A fake Seesaa on two loopback servers: the account service (server 0) with the login
// page "/www/pages/wizard/start" (first form: "member__email", "member__password") and the
// log-out page "/www/pages/my/home/logout"; the blog service (server 1) with the category
// list page "/pages/my/blog/category/edit/list" (select "blog_id", options titled by blog
// first, and form "input_form" with "category__name") and the article form
// "/pages/my/blog/article/regist/input" ("blog_id", "article__category_id", form "myform"
// with "article__subject" and "article__body"). Choosing a blog in "blog_id" (onchange)
// makes it the current blog (a cookie) and reloads the page.
// Log lines: "login page <query>", "login email=.. password=..", "category <blog id> <name>",
// "article <blog id>", "logout <query>".
#include "fakes/AdminSite.h"

namespace vellumar::test {

struct FakeBlog {
    QString title;
    QString id;
    std::vector<FakeOption> categories;
};

class SeesaaSite : public AdminSite {
public:
    explicit SeesaaSite(std::vector<FakeBlog> blogs);

    QString accountAddress() const { return address(0); }
    QString blogAddress() const { return address(1); }
    // The endpoint URL the user types: the blog service's top page.
    QString endpointUrl() const { return blogAddress() + QStringLiteral("/"); }
    // The fields of the last article post.
    FormFields article() const { return lastPost(QStringLiteral("/pages/my/blog/article/regist/post")); }
    std::vector<FakeBlog> blogs() const;

private:
    QString currentBlog(const httplib::Request &request) const;
    QString blogSelect(const QString &current) const;
    std::string categoryListPage(const QString &current) const;
    std::string articlePage(const QString &current) const;

    std::vector<FakeBlog> m_blogs;
    int m_nextValue = 500;
};

} // namespace vellumar::test
