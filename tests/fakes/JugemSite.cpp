#include "fakes/JugemSite.h"

#include <httplib.h>

namespace vellumar::test {

JugemSite::JugemSite() : FakeSite(1, true)
{
    const Handler loginPage = [](const httplib::Request &, httplib::Response &res) {
        sendHtml(res, "<html><head><title>JUGEM login</title></head><body>"
                      "<form name=\"login_form\" action=\"/dologin\" method=\"post\">"
                      "<input type=\"text\" name=\"account_name\"><input type=\"password\" name=\"password\">"
                      "<input type=\"submit\" value=\"login\"></form></body></html>");
    };
    get("/login", loginPage);
    post("/dologin", [this](const httplib::Request &, httplib::Response &res) {
        startSession(res);
        res.set_redirect(kLoginLocation);
    });
    get("/admin/", signedIn([this](const httplib::Request &req, httplib::Response &res) {
        const std::string target = RecordedRequest::of(req).target;
        const std::string location = kLoginLocation;
        if (target == location + "?mode=entry") {
            sendHtml(res, entryPage());
        } else if (target == location + "?mode=logout") {
            endSession(req);
            sendHtml(res, "<html><body><p>logged out</p></body></html>");
        } else if (target == location) {
            sendHtml(res, "<html><body><p>JUGEM administration</p></body></html>");
        } else {
            res.status = 404;
            sendHtml(res, "<html><body><p>No such page</p></body></html>");
        }
    }, loginPage));
    post("/admin/entry", signedIn([](const httplib::Request &, httplib::Response &res) {
        sendHtml(res, "<html><body><p>saved</p></body></html>");
    }, loginPage));
    start();
}

void JugemSite::setCategoryOptions(const std::string &options)
{
    std::lock_guard lock(m_mutex);
    m_options = options;
}

void JugemSite::setEntryForm(bool present)
{
    std::lock_guard lock(m_mutex);
    m_entryForm = present;
}

std::string JugemSite::entryPage() const
{
    std::lock_guard lock(m_mutex);
    const std::string select = "<p>Category\n<select name=\"category_id\" id=\"category_id\">\n"
                               "<option value=\"0\" selected>(none)</option>\n"
                               + m_options + "\n</select></p>\n";
    const std::string fields = "<p><input type=\"text\" name=\"title\" size=\"40\"></p>\n"
                               "<p><textarea name=\"description\" rows=\"10\"></textarea></p>\n"
                               "<p><input type=\"submit\" name=\"submit\" value=\"Post\"></p>\n";
    std::string body = m_entryForm
                           ? "<form name=\"form1\" action=\"/admin/entry\" method=\"post\">\n" + select + fields + "</form>\n"
                           : "<form name=\"other\" action=\"/admin/entry\" method=\"post\">\n" + select + fields + "</form>\n";
    return "<html><head><meta charset=\"utf-8\"><title>New entry</title></head><body>\n<h1>New entry</h1>\n" + body
           + "</body></html>";
}

} // namespace vellumar::test
