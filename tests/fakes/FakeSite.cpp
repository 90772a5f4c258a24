#include "fakes/FakeSite.h"

#include "fakes/QueryMarkProxy.h"

#include <QRandomGenerator>
#include <httplib.h>

#include <algorithm>

namespace vellumar::test {

FakeSite::FakeSite(int serverCount, bool relayQueryMarks) : m_relayQueryMarks(relayQueryMarks)
{
    for (int i = 0; i < serverCount; ++i) {
        m_servers.push_back(std::make_unique<LoopbackServer>());
        httplib::Server &http = m_servers.back()->http();
        if (relayQueryMarks)
            http.set_keep_alive_max_count(1);
    }
}

FakeSite::~FakeSite()
{
    stop();
}

void FakeSite::stop()
{
    m_relays.clear();
    m_servers.clear();
}

FakeSite::Handler FakeSite::recorded(Handler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request &req, httplib::Response &res) {
        const RecordedRequest r = RecordedRequest::of(req);
        std::string goneTo;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(r);
            if (m_gone)
                goneTo = m_goneTo.toStdString();
        }
        if (!goneTo.empty()) {
            res.set_redirect(goneTo);
            return;
        }
        handler(req, res);
        std::lock_guard lock(m_mutex);
        if (!m_goDownAfter.empty() && req.path == m_goDownAfter)
            m_gone = true;
    };
}

void FakeSite::get(const std::string &pattern, Handler handler, int server)
{
    m_servers.at(server)->http().Get(pattern, recorded(std::move(handler)));
}

void FakeSite::post(const std::string &pattern, Handler handler, int server)
{
    m_servers.at(server)->http().Post(pattern, recorded(std::move(handler)));
}

void FakeSite::start()
{
    const auto notFound = [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        sendHtml(res, "<html><body>Not found</body></html>");
    };
    // Pages are served by the first server, which also makes their answers late.
    LoopbackServer *first = m_servers.front().get();
    const auto servePage = [this, notFound, first](const httplib::Request &req, httplib::Response &res) {
        SetPage page;
        bool found = false;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_pages.find(req.path);
            if (it != m_pages.end()) {
                page = it->second;
                found = true;
            }
        }
        if (page.delayMs > 0)
            first->pause(page.delayMs);
        if (found)
            sendHtml(res, page.html);
        else
            notFound(req, res);
    };
    // What no handler takes: the pages a test sets on the first server, 404 elsewhere.
    for (size_t i = 0; i < m_servers.size(); ++i) {
        get(".*", i == 0 ? Handler(servePage) : Handler(notFound), int(i));
        post(".*", i == 0 ? Handler(servePage) : Handler(notFound), int(i));
    }
    for (auto &s : m_servers) {
        s->start();
        if (m_relayQueryMarks) {
            m_relays.push_back(std::make_unique<QueryMarkProxy>(s->port()));
            m_ports.push_back(m_relays.back()->port());
        } else {
            m_ports.push_back(s->port());
        }
    }
}

QString FakeSite::address(int server) const
{
    return loopbackUrl(m_ports.at(server));
}

void FakeSite::setPage(const std::string &path, const std::string &html, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_pages[path] = SetPage{html, delayMs};
}

std::vector<RecordedRequest> FakeSite::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<RecordedRequest> FakeSite::requestsFor(const std::string &path) const
{
    std::vector<RecordedRequest> result;
    for (const RecordedRequest &r : requests())
        if (r.path == path)
            result.push_back(r);
    return result;
}

void FakeSite::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

QStringList FakeSite::log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

FormFields FakeSite::lastPost(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    return m_posts.value(path);
}

void FakeSite::omitElement(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_omitted << name;
}

void FakeSite::goDownAfter(const std::string &path, const QString &elsewhere)
{
    std::lock_guard lock(m_mutex);
    m_goDownAfter = path;
    m_goneTo = elsewhere;
}

void FakeSite::record(const QString &line)
{
    std::lock_guard lock(m_mutex);
    m_log << line;
}

void FakeSite::recordPost(const httplib::Request &request)
{
    const FormFields fields = FieldsOf(request);
    std::lock_guard lock(m_mutex);
    m_posts.insert(QString::fromStdString(request.path), fields);
}

bool FakeSite::omitted(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    return m_omitted.contains(name);
}

void FakeSite::sendHtml(httplib::Response &response, const std::string &html)
{
    response.set_header("Cache-Control", "no-store");
    response.set_content(html, "text/html; charset=utf-8");
}

std::string FakeSite::sessionCookie() const
{
    return "session" + std::to_string(port());
}

std::string FakeSite::sessionOf(const httplib::Request &request) const
{
    const std::string name = sessionCookie() + "=";
    const std::string cookies = request.get_header_value("Cookie");
    size_t at = 0;
    while (at < cookies.size()) {
        const size_t end = std::min(cookies.find(';', at), cookies.size());
        const size_t from = cookies.find_first_not_of(' ', at);
        if (from < end && cookies.compare(from, name.size(), name) == 0)
            return cookies.substr(from + name.size(), end - from - name.size());
        at = end + 1;
    }
    return {};
}

std::string FakeSite::startSession(httplib::Response &response)
{
    const std::string token = std::to_string(QRandomGenerator::global()->generate64());
    {
        std::lock_guard lock(m_mutex);
        m_sessions.push_back(token);
    }
    response.set_header("Set-Cookie", sessionCookie() + "=" + token + "; Path=/; HttpOnly");
    return token;
}

bool FakeSite::joinSession(const std::string &token, httplib::Response &response)
{
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_sessions.begin(), m_sessions.end(), token) == m_sessions.end())
            return false;
    }
    response.set_header("Set-Cookie", sessionCookie() + "=" + token + "; Path=/; HttpOnly");
    return true;
}

void FakeSite::endSession(const httplib::Request &request)
{
    const std::string token = sessionOf(request);
    std::lock_guard lock(m_mutex);
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), token), m_sessions.end());
}

bool FakeSite::inSession(const httplib::Request &request) const
{
    const std::string token = sessionOf(request);
    std::lock_guard lock(m_mutex);
    return !token.empty() && std::find(m_sessions.begin(), m_sessions.end(), token) != m_sessions.end();
}

FakeSite::Handler FakeSite::signedIn(Handler handler, Handler signedOut)
{
    return [this, handler = std::move(handler), signedOut = std::move(signedOut)](const httplib::Request &req,
                                                                                 httplib::Response &res) {
        if (inSession(req))
            handler(req, res);
        else
            signedOut(req, res);
    };
}

QString HtmlText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString HtmlAttribute(const QString &value)
{
    QString out = HtmlText(value);
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString OptionsHtml(const std::vector<FakeOption> &options, const QString &textSuffix, const QString &lineStart)
{
    QString html;
    for (const FakeOption &o : options) {
        QString tag = QStringLiteral("<option");
        if (!o.value.isEmpty())
            tag += QStringLiteral(" value=") + HtmlAttribute(o.value);
        if (o.selected)
            tag += QStringLiteral(" selected");
        html += lineStart + tag + QLatin1Char('>') + HtmlText(o.text + textSuffix) + QStringLiteral("</option>\n");
    }
    return html;
}

FormFields FieldsOf(const httplib::Request &request)
{
    FormFields fields;
    for (const auto &[key, value] : request.params)
        fields.insert(QString::fromStdString(key), QString::fromStdString(value));
    return fields;
}

std::string Page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + HtmlText(title)
            + QStringLiteral("</title></head>\n<body>\n") + body + QStringLiteral("\n</body></html>\n"))
        .toStdString();
}

} // namespace vellumar::test
