#pragma once
// The one way the fakes listen: on 127.0.0.1, on a port the system picks, never past
// loopback. LoopbackServer runs a cpp-httplib server on its own thread from start() until
// it is destroyed; loopbackSocket() gives a bare socket for the fakes that must see the
// bytes as they arrive.
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace vellumar::test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer(); // stops the server and joins its thread
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Handlers are added here before start().
    httplib::Server &http() { return *m_server; }
    // Binds a free loopback port and serves until destroyed. Throws std::runtime_error
    // when no port can be bound.
    void start();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString &path = QString()) const;
    // For a handler that answers late: waits ms, or less once the server is being
    // stopped, so that a test never waits at its end for an answer nobody reads.
    void pause(int ms);

private:
    std::mutex m_pauseMutex;
    std::condition_variable m_stopping;
    bool m_stop = false;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

// "http://127.0.0.1:<port>" followed by path.
QString loopbackUrl(int port, const QString &path = QString());

// A TCP socket bound to 127.0.0.1 on a free port (stored in port), listening with the
// given backlog, or bound only when backlog is 0 (then a connection to it is refused).
// Throws std::runtime_error when none can be had. The caller closes it.
int loopbackSocket(int &port, int backlog);

// A loopback address where nothing listens: a port held bound (so no other program takes
// it) but not listening, so that a connection is refused at once.
class DeadAddress {
public:
    DeadAddress();
    ~DeadAddress();
    DeadAddress(const DeadAddress &) = delete;
    DeadAddress &operator=(const DeadAddress &) = delete;
    QString url(const QString &path = QStringLiteral("/")) const { return loopbackUrl(m_port, path); }
    int port() const { return m_port; }

private:
    int m_port = 0; // before m_socket, which sets it
    int m_socket = -1;
};

} // namespace vellumar::test
