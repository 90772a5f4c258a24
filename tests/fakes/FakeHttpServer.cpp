#include "fakes/FakeHttpServer.h"

#include <httplib.h>


namespace vellumar::test {

FakeHttpServer::FakeHttpServer()
{
    const auto serve = [this](const httplib::Request &req, httplib::Response &res) {
        const RecordedRequest r = RecordedRequest::of(req);
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            m_log.push_back(r);
            const auto it = m_routes.find(r.path);
            if (it != m_routes.end())
                handler = it->second;
        }
        FakeResponse answer{404, "text/plain", "no route for " + r.path};
        if (handler)
            answer = handler(r);
        if (answer.delayMs > 0)
            m_server.pause(answer.delayMs);
        res.status = answer.status;
        for (const auto &[name, value] : answer.headers)
            res.set_header(name.c_str(), value);
        res.set_content(answer.body, answer.contentType.c_str());
    };
    httplib::Server &http = m_server.http();
    http.Get(".*", serve);
    http.Post(".*", serve);
    http.Put(".*", serve);
    http.Delete(".*", serve);
    http.Options(".*", serve);
    http.Patch(".*", serve);
    m_server.start();
}

FakeHttpServer::~FakeHttpServer() = default;

void FakeHttpServer::route(const std::string &path, FakeResponse response)
{
    route(path, [response](const RecordedRequest &) { return response; });
}

void FakeHttpServer::route(const std::string &path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(handler);
}

void FakeHttpServer::clearRoutes()
{
    std::lock_guard lock(m_mutex);
    m_routes.clear();
}

std::vector<RecordedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

} // namespace vellumar::test
