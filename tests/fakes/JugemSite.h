#pragma once
// A JUGEM-like administration site: the login page "/login" (form "login_form" with
// "account_name" and "password"), which posts to "/dologin" and is sent on to the
// location "/admin/"; "/admin/?mode=entry" (select "category_id" with the options the
// test sets, inside form "form1" with "title" and "description", posting to
// "/admin/entry"); "/admin/?mode=logout". Every request is recorded.
#include "fakes/FakeSite.h"

namespace vellumar::test {

class JugemSite : public FakeSite {
public:
    JugemSite();

    QString loginUrl() const { return url("/login"); }
    // The option markup inside "category_id", e.g. <option label="News" value="12">News</option>.
    void setCategoryOptions(const std::string &options);
    // false: the entry page has no form "form1".
    void setEntryForm(bool present);

private:
    std::string entryPage() const;
    mutable std::mutex m_pageMutex;
    std::string m_options;
    bool m_entryForm = true;
};

} // namespace vellumar::test
