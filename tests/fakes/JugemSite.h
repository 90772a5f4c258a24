#pragma once
// A JUGEM-like administration site: the login page "/login" (form "login_form" with
// "account_name" and "password"), which posts to "/dologin" and is sent on to the login
// location "/admin/?sid=4f2a" (a location that already carries a query). Below it, only
// the addresses the service builds by appending to the location as it is:
// "/admin/?sid=4f2a?mode=entry" (select "category_id" with the options the test sets,
// inside form "form1" with "title" and "description", posting to "/admin/entry") and
// "/admin/?sid=4f2a?mode=logout"; any other query answers 404. The login starts a session
// (a cookie); the admin pages answer the login page without one. Every request is
// recorded as it was sent.
#include "fakes/FakeSite.h"

namespace vellumar::test {

class JugemSite : public FakeSite {
public:
    JugemSite();
    ~JugemSite() override { stop(); }

    QString loginUrl() const { return url("/login"); }
    // The login location's path and query, as the site sends the browser there.
    static constexpr const char *kLoginLocation = "/admin/?sid=4f2a";
    // The option markup inside "category_id", e.g. <option label="News" value="12">News</option>.
    void setCategoryOptions(const std::string &options);
    // false: the entry page has no form "form1".
    void setEntryForm(bool present);

private:
    std::string entryPage() const;
    std::string m_options;
    bool m_entryForm = true;
};

} // namespace vellumar::test
