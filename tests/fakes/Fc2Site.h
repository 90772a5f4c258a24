#pragma once
// A fake FC2 blog administration: the login form "login" (fields "id", "pass"); after the
// login the new-article editor with the category list "entry[category]" (each option's
// text followed by an ideographic space), the new-category field "name", the form "entry"
// and the script object Editor.commands, whose 'category' command posts the new category
// (the site adds it and reloads the editor) and whose 'save' command submits the entry.
// The page after saving carries a query, "/entry_saved.php?eno=7"; that address followed
// as it is by "?mode=logging&process=out" logs out (any other query answers 404). The
// login starts a session (a cookie); the admin pages answer the login page without one.
// Log lines: "login id=.. pass=..", "category <name>", "save", "logout".
#include "fakes/FakeSite.h"

namespace vellumar::test {

class Fc2Site : public FakeSite {
public:
    explicit Fc2Site(std::vector<FakeOption> categories);
    ~Fc2Site() override { stop(); }

    // The endpoint URL: the login page.
    QString loginUrl() const { return address() + QStringLiteral("/login.php"); }
    // The fields of the saved entry (entry[title], entry[body], entry[category]).
    FormFields savedEntry() const { return lastPost(QStringLiteral("/control.php")); }
    std::vector<FakeOption> categories() const;
    static constexpr const char *kSavedPage = "/entry_saved.php?eno=7";

private:
    std::string loginPage() const;
    std::string editorPage() const;

    std::vector<FakeOption> m_categories;
    int m_nextValue = 100;
};

} // namespace vellumar::test
