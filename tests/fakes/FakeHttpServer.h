#pragma once
// A small HTTP server on loopback for tests. Routes map a path (without query) to a
// canned answer or a handler; every request that arrives is recorded. It serves on its
// own thread from construction and stops in the destructor. Thread-safe: routes may be
// changed and the log read while it serves.
#include "fakes/LoopbackServer.h"
#include "fakes/RecordedRequest.h"

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vellumar::test {

struct FakeResponse {
    int status = 200;
    std::string contentType = "text/xml; charset=UTF-8";
    std::string body;
    // The answer is sent this long after the request came (or at once when the server
    // stops), so that a slow service can be as slow as a test needs.
    int delayMs = 0;
    std::multimap<std::string, std::string> headers = {}; // further headers, e.g. Location
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    int port() const { return m_server.port(); }
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString &path = QString()) const { return m_server.url(path); }

    // Any method on path answers response (or what handler returns). A path without a
    // route answers 404.
    void route(const std::string &path, FakeResponse response);
    void route(const std::string &path, Handler handler);
    void clearRoutes();

    std::vector<RecordedRequest> requests() const;
    void clearRequests();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Handler> m_routes;
    std::vector<RecordedRequest> m_log;
    LoopbackServer m_server; // last: stopped before the routes and the log go
};

} // namespace vellumar::test
