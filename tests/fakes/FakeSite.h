#pragma once
// A local web site for browser tests: cpp-httplib on 127.0.0.1 with a port the system
// picks. It records every request it receives (form posts parsed into fields) and
// serves pages set by the test or by a subclass's handlers.
#include <QString>

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vellumar::test {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> fields; // query and form fields
    std::string field(const std::string &name) const;
    bool has(const std::string &name) const { return fields.count(name) > 0; }
};

class FakeSite {
public:
    FakeSite();
    virtual ~FakeSite();
    FakeSite(const FakeSite &) = delete;
    FakeSite &operator=(const FakeSite &) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const std::string &path = "/") const;

    // Serves html (UTF-8) at path, for GET and POST, after delayMs.
    void setPage(const std::string &path, const std::string &html, int delayMs = 0);
    void clearPages();

    std::vector<RecordedRequest> requests() const;
    // The requests for path, in the order they came.
    std::vector<RecordedRequest> requestsFor(const std::string &path) const;
    int count(const std::string &path) const { return int(requestsFor(path).size()); }
    void clearRequests();

protected:
    // Subclasses add their handlers, then call start().
    httplib::Server &server() { return m_server; }
    void record(const httplib::Request &request);
    void start();
    static void sendHtml(httplib::Response &response, const std::string &html);

private:
    struct Page {
        std::string html;
        int delayMs = 0;
    };
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
    std::map<std::string, Page> m_pages;
    bool m_started = false;
};

// A site that serves only the pages a test sets.
class PageSite : public FakeSite {
public:
    PageSite() { start(); }
};

} // namespace vellumar::test
