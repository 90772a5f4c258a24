#include "fakes/FakeSite.h"

#include <chrono>
#include <stdexcept>

namespace vellumar::test {

std::string RecordedRequest::field(const std::string &name) const
{
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

FakeSite::FakeSite()
{
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("the fake site could not bind a loopback port");
}

FakeSite::~FakeSite()
{
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

void FakeSite::start()
{
    if (m_started)
        return;
    m_started = true;
    auto servePage = [this](const httplib::Request &req, httplib::Response &res) {
        record(req);
        Page page;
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
            std::this_thread::sleep_for(std::chrono::milliseconds(page.delayMs));
        if (!found) {
            res.status = 404;
            sendHtml(res, "<html><body>Not found</body></html>");
            return;
        }
        sendHtml(res, page.html);
    };
    m_server.Get(".*", servePage);
    m_server.Post(".*", servePage);
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

QString FakeSite::url(const std::string &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + QString::fromStdString(path);
}

void FakeSite::setPage(const std::string &path, const std::string &html, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_pages[path] = Page{html, delayMs};
}

void FakeSite::clearPages()
{
    std::lock_guard lock(m_mutex);
    m_pages.clear();
}

void FakeSite::record(const httplib::Request &request)
{
    RecordedRequest r;
    r.method = request.method;
    r.path = request.path;
    // The query of the address, then the fields of a form post (cpp-httplib parses both
    // into params).
    for (const auto &[name, value] : request.params)
        r.fields.emplace(name, value);
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(r));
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

void FakeSite::sendHtml(httplib::Response &response, const std::string &html)
{
    response.set_header("Cache-Control", "no-store");
    response.set_content(html, "text/html; charset=utf-8");
}

} // namespace vellumar::test
