#include "fakes/DtiSite.h"

#include <httplib.h>

namespace vellumar::test {

namespace {

const char *const kEditorScript = R"(<script>
var Editor = { commands: { submit: function (name) { return { execute: function () {
  if (name === 'category') {
    var text = document.getElementsByName('name')[0].value;
    var request = new XMLHttpRequest();
    request.open('POST', '/admin/category', false);
    request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
    request.send('name=' + encodeURIComponent(text));
    var list = document.getElementsByName('entry[category]')[0];
    list.appendChild(new Option(text, request.responseText));
  } else if (name === 'save') {
    var entry = document.forms['entry'];
    var chosen = document.createElement('input');
    chosen.type = 'hidden';
    chosen.name = 'entry[category]';
    chosen.value = document.getElementsByName('entry[category]')[0].value;
    entry.appendChild(chosen);
    entry.submit();
  }
} }; } } };
</script>)";

} // namespace

DtiSite::DtiSite(std::vector<FakeOption> categories) : m_categories(std::move(categories))
{
    const Handler loginForm = [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(loginPage(), "text/html; charset=UTF-8");
    };
    get("/login.php", loginForm);
    post("/login.php", [this](const httplib::Request &req, httplib::Response &res) {
        const FormFields f = FieldsOf(req);
        record(QStringLiteral("login id=%1 pass=%2").arg(f.value("id"), f.value("pass")));
        startSession(res);
        res.set_redirect("/admin/", 303);
    });
    get("/admin/", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        const bool editor = req.get_param_value("mode") == "editor" && req.get_param_value("process") == "new";
        res.set_content(adminPage(editor), "text/html; charset=UTF-8");
    }, loginForm));
    post("/admin/category", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        const QString name = FieldsOf(req).value("name");
        record(QStringLiteral("category ") + name);
        std::lock_guard lock(m_mutex);
        const QString value = QString::number(m_nextValue++);
        m_categories.push_back({name, value});
        res.set_content(value.toStdString(), "text/plain");
    }, loginForm));
    post("/admin/save", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        recordPost(req);
        record(QStringLiteral("save"));
        res.set_redirect("/admin/?mode=saved", 303);
    }, loginForm));
    post("/admin/logout", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        endSession(req);
        record(QStringLiteral("logout"));
        res.set_content(Page(QStringLiteral("Logged out"), QStringLiteral("<p>Logged out.</p>")), "text/html; charset=UTF-8");
    }, loginForm));
    start();
}

std::vector<FakeOption> DtiSite::categories() const
{
    std::lock_guard lock(m_mutex);
    return m_categories;
}

std::string DtiSite::loginPage() const
{
    QString body = QStringLiteral("<form name=\"form1\" method=\"post\" action=\"/login.php\">\n");
    body += unlessOmitted(QStringLiteral("id"), QStringLiteral("ID <input type=\"text\" name=\"id\">\n"));
    body += unlessOmitted(QStringLiteral("pass"), QStringLiteral("Password <input type=\"password\" name=\"pass\">\n"));
    body += unlessOmitted(QStringLiteral("submit"), QStringLiteral("<input type=\"submit\" name=\"submit\" value=\"Log in\">\n"));
    body += QStringLiteral("</form>");
    return Page(QStringLiteral("DTI blog login"), body);
}

std::string DtiSite::adminPage(bool editor) const
{
    QString body = QStringLiteral("<p>DTI blog administration</p>\n");
    if (editor) {
        body += unlessOmitted(QStringLiteral("name"), QStringLiteral("<div>New category <input type=\"text\" name=\"name\"></div>\n"));
        if (!omitted(QStringLiteral("entry[category]")))
            body += QStringLiteral("<div class=\"category\">\n<select name=\"entry[category]\">\n")
                + OptionsHtml(categories(), {}, QStringLiteral("\t")) + QStringLiteral("</select>\n</div>\n");
        body += QStringLiteral("<form name=\"entry\" method=\"post\" action=\"/admin/save\">\n");
        body += unlessOmitted(QStringLiteral("entry[title]"), QStringLiteral("<input type=\"text\" name=\"entry[title]\">\n"));
        body += unlessOmitted(QStringLiteral("entry[body]"), QStringLiteral("<textarea name=\"entry[body]\"></textarea>\n"));
        body += QStringLiteral("</form>\n") + QString::fromUtf8(kEditorScript) + QLatin1Char('\n');
    }
    body += QStringLiteral("<form name=\"logout\" method=\"post\" action=\"/admin/logout\"></form>");
    return Page(QStringLiteral("DTI blog"), body);
}

} // namespace vellumar::test
