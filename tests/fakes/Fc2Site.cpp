#include "fakes/Fc2Site.h"

#include <httplib.h>

namespace vellumar::test {

namespace {

const char *const kEditorScript = R"(<script>
var Editor = { commands: { submit: function (name) { return { execute: function () {
  if (name === 'category') {
    var f = document.createElement('form');
    f.method = 'post';
    f.action = '/control.php?mode=category';
    var i = document.createElement('input');
    i.type = 'hidden';
    i.name = 'name';
    i.value = document.getElementsByName('name')[0].value;
    f.appendChild(i);
    document.body.appendChild(f);
    f.submit();
  } else if (name === 'save') {
    document.forms['entry'].submit();
  }
} }; } } };
</script>)";

} // namespace

Fc2Site::Fc2Site(std::vector<FakeOption> categories) : FakeSite(1, true), m_categories(std::move(categories))
{
    const Handler loginForm = [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(loginPage(), "text/html; charset=UTF-8");
    };
    get("/login.php", loginForm);
    post("/login.php", [this](const httplib::Request &req, httplib::Response &res) {
        const FormFields f = FieldsOf(req);
        record(QStringLiteral("login id=%1 pass=%2").arg(f.value("id"), f.value("pass")));
        startSession(res);
        res.set_redirect("/control.php?mode=editor", 303);
    });
    get("/control.php", signedIn([this](const httplib::Request &, httplib::Response &res) {
        res.set_content(editorPage(), "text/html; charset=UTF-8");
    }, loginForm));
    post("/control.php", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        const FormFields f = FieldsOf(req);
        if (f.value("mode") == QLatin1String("category")) {
            record(QStringLiteral("category ") + f.value("name"));
            std::lock_guard lock(m_mutex);
            m_categories.push_back({f.value("name"), QString::number(m_nextValue++)});
            res.set_redirect("/control.php?mode=editor", 303);
        } else {
            recordPost(req);
            record(QStringLiteral("save"));
            res.set_redirect(kSavedPage, 303);
        }
    }, loginForm));
    get("/entry_saved.php", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        const std::string target = RecordedRequest::of(req).target;
        if (target == std::string(kSavedPage) + "?mode=logging&process=out") {
            endSession(req);
            record(QStringLiteral("logout"));
            res.set_content(Page(QStringLiteral("Logged out"), QStringLiteral("<p>Logged out.</p>")), "text/html; charset=UTF-8");
        } else if (target == kSavedPage) {
            res.set_content(Page(QStringLiteral("Saved"), QStringLiteral("<p>The entry was saved.</p>")), "text/html; charset=UTF-8");
        } else {
            res.status = 404;
            res.set_content(Page(QStringLiteral("Not found"), QStringLiteral("<p>No such page.</p>")), "text/html; charset=UTF-8");
        }
    }, loginForm));
    start();
}

std::vector<FakeOption> Fc2Site::categories() const
{
    std::lock_guard lock(m_mutex);
    return m_categories;
}

std::string Fc2Site::loginPage() const
{
    QString body = QStringLiteral("<form name=\"login\" method=\"post\" action=\"/login.php\">\n");
    body += unlessOmitted(QStringLiteral("id"), QStringLiteral("ID <input type=\"text\" name=\"id\">\n"));
    body += unlessOmitted(QStringLiteral("pass"), QStringLiteral("Password <input type=\"password\" name=\"pass\">\n"));
    body += QStringLiteral("<input type=\"submit\" value=\"Log in\">\n</form>");
    return Page(QStringLiteral("FC2 login"), body);
}

std::string Fc2Site::editorPage() const
{
    const std::vector<FakeOption> options = categories();
    QString body;
    body += unlessOmitted(QStringLiteral("name"), QStringLiteral("<div>New category <input type=\"text\" name=\"name\"></div>\n"));
    body += QStringLiteral("<form name=\"entry\" method=\"post\" action=\"/control.php?mode=save\">\n");
    if (!omitted(QStringLiteral("entry[category]")))
        body += QStringLiteral("<select name=\"entry[category]\">\n") + OptionsHtml(options, QString(QChar(0x3000)))
            + QStringLiteral("</select>\n");
    body += unlessOmitted(QStringLiteral("entry[title]"), QStringLiteral("<input type=\"text\" name=\"entry[title]\">\n"));
    body += unlessOmitted(QStringLiteral("entry[body]"), QStringLiteral("<textarea name=\"entry[body]\"></textarea>\n"));
    body += QStringLiteral("</form>\n") + QString::fromUtf8(kEditorScript);
    return Page(QStringLiteral("FC2 editor"), body);
}

} // namespace vellumar::test
