#pragma once
// A small HTTP server on 127.0.0.1 with a port the system picks, for tests. Routes map a
// path (without query) to a canned answer or a handler; every request that arrives is
// recorded. It runs on its own thread from construction and stops in the destructor.
// Thread-safe: routes may be changed and the log read while it serves.
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vellumar::test {

struct RecordedRequest {
    std::string method;
    std::string path;  // decoded path, without query
    std::string query; // the raw query string as sent, without "?"
    std::string target; // the raw request target: path and query as sent
    std::multimap<std::string, std::string> headers;
    std::string body;

    std::string header(const std::string &name) const; // first value, case-insensitive; "" when absent
    bool hasHeader(const std::string &name) const;
};

struct FakeResponse {
    int status = 200;
    std::string contentType = "text/xml; charset=UTF-8";
    std::string body;
    std::string location; // a Location header, for redirects; empty: none
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString &path = QString()) const;

    // Any method on path answers response (or what handler returns). A path without a
    // route answers 404.
    void route(const std::string &path, FakeResponse response);
    void route(const std::string &path, Handler handler);
    void clearRoutes();

    std::vector<RecordedRequest> requests() const;
    void clearRequests();

    // A loopback URL on a port that nothing listens on (the port of a socket just closed).
    static QString deadUrl(const QString &path = QString());

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};

} // namespace vellumar::test
