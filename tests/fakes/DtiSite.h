#pragma once
// A fake DTI blog administration: the login form "form1" (fields "id", "pass", the button
// "submit"), leading to "/admin/"; the new-article editor at "/admin/?mode=editor&process=new"
// with the category list "entry[category]" (outside any form, its options on lines of
// their own, as a server writes them), the new-category field "name", the form "entry"
// and the script object Editor.commands ('category' posts the new category with a
// synchronous request and adds its option to the list without leaving the page, unselected;
// 'save' puts the list's value into the form and submits the entry). Every admin page
// carries the form "logout". The login starts a session (a cookie); the admin pages answer
// the login page without one.
// Log lines: "login id=.. pass=..", "category <name>", "save", "logout".
#include "fakes/FakeSite.h"

namespace vellumar::test {

class DtiSite : public FakeSite {
public:
    explicit DtiSite(std::vector<FakeOption> categories);
    ~DtiSite() override { stop(); }

    QString loginUrl() const { return address() + QStringLiteral("/login.php"); }
    FormFields savedEntry() const { return lastPost(QStringLiteral("/admin/save")); }
    std::vector<FakeOption> categories() const;

private:
    std::string loginPage() const;
    std::string adminPage(bool editor) const;

    std::vector<FakeOption> m_categories;
    int m_nextValue = 100;
};

} // namespace vellumar::test
