#include "fakes/FakeHttpServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace vellumar::test {

std::string RecordedRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

struct FakeHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, Handler> routes;
    std::vector<RecordedRequest> log;

    void serve(const httplib::Request &req, httplib::Response &res)
    {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        const size_t q = req.target.find('?');
        r.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        for (const auto &[key, value] : req.headers)
            r.headers.emplace(key, value);
        r.body = req.body;

        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.push_back(r);
            const auto it = routes.find(r.path);
            if (it != routes.end())
                handler = it->second;
        }
        FakeResponse answer;
        if (handler) {
            answer = handler(r);
        } else {
            answer.status = 404;
            answer.contentType = "text/plain";
            answer.body = "no route for " + r.path;
        }
        res.status = answer.status;
        if (!answer.location.empty())
            res.set_header("Location", answer.location);
        res.set_content(answer.body, answer.contentType.c_str());
    }
};

FakeHttpServer::FakeHttpServer() : m_impl(std::make_unique<Impl>())
{
    Impl *impl = m_impl.get();
    const auto handler = [impl](const httplib::Request &req, httplib::Response &res) { impl->serve(req, res); };
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    impl->server.Put(".*", handler);
    impl->server.Delete(".*", handler);
    impl->server.Options(".*", handler);
    impl->server.Patch(".*", handler);
    m_port = impl->server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("FakeHttpServer: cannot bind a loopback port");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer()
{
    m_impl->server.stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

QString FakeHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

void FakeHttpServer::route(const std::string &path, FakeResponse response)
{
    route(path, [response](const RecordedRequest &) { return response; });
}

void FakeHttpServer::route(const std::string &path, Handler handler)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[path] = std::move(handler);
}

void FakeHttpServer::clearRoutes()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes.clear();
}

std::vector<RecordedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

QString FakeHttpServer::deadUrl(const QString &path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int port = 9;
    socklen_t len = sizeof addr;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0)
        ::close(fd);
    return QStringLiteral("http://127.0.0.1:%1").arg(port) + path;
}

} // namespace vellumar::test
