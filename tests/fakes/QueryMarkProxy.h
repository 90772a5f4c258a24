#pragma once
// A loopback relay in front of a fake server, for addresses whose query holds a second
// "?" (as in "...&return_url=http://host/path/?now_logined=1"): cpp-httplib answers such
// a request line with 400, so the relay writes every "?" after the first as %3F before
// handing the request on, and passes the request target as it arrived, in hexadecimal, in
// the header kWireTargetHeader, so that the backend records what was sent. The backend must close
// each connection after one request.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vellumar::test {

class QueryMarkProxy {
public:
    explicit QueryMarkProxy(int backendPort);
    ~QueryMarkProxy();
    QueryMarkProxy(const QueryMarkProxy &) = delete;
    QueryMarkProxy &operator=(const QueryMarkProxy &) = delete;

    int port() const { return m_port; }

    static constexpr const char *kWireTargetHeader = "X-Wire-Target";

private:
    void acceptLoop();
    void relay(int client);

    int m_backendPort;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace vellumar::test
