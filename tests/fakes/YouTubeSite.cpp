#include "fakes/YouTubeSite.h"

#include <httplib.h>

namespace vellumar::test {

YouTubeSite::YouTubeSite()
{
    get("/", [](const httplib::Request &, httplib::Response &res) {
        sendHtml(res, "<html><head><meta charset=\"utf-8\"></head><body><a href=\"/feed\">feed</a>"
                      "<form name=\"searchForm\" action=\"/results\" method=\"get\">"
                      "<input type=\"text\" name=\"search_query\"><input type=\"submit\" value=\"search\"></form>"
                      "</body></html>");
    });
    get("/results", [this](const httplib::Request &, httplib::Response &res) {
        std::lock_guard lock(m_mutex);
        sendHtml(res, "<html><head><meta charset=\"utf-8\"></head><body>" + m_results + "</body></html>");
    });
    get("/watch", [](const httplib::Request &req, httplib::Response &res) {
        std::string code = embedCodeFor(req.get_param_value("v"));
        std::string escaped;
        for (char c : code)
            escaped += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : c == '&' ? std::string("&amp;")
                     : c == '"' ? std::string("&quot;") : std::string(1, c);
        sendHtml(res, "<html><body><form name=\"embedForm\"><input type=\"text\" name=\"embed_code\" value=\"" + escaped
                          + "\"></form></body></html>");
    });
    start();
}

void YouTubeSite::setResults(const std::string &bodyMarkup)
{
    std::lock_guard lock(m_mutex);
    m_results = bodyMarkup;
}

std::string YouTubeSite::embedCodeFor(const std::string &id)
{
    return "<object width=\"425\" height=\"344\"><param name=\"movie\" value=\"http://www.youtube.com/v/" + id
           + "&hl=ja\"></param><embed src=\"http://www.youtube.com/v/" + id + "&hl=ja\"></embed></object>";
}

} // namespace vellumar::test
