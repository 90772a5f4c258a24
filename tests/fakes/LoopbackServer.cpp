#include "fakes/LoopbackServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace vellumar::test {

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>())
{
    // As web servers do: without it, an answer on a kept-alive connection waits for the
    // client's delayed acknowledgement (about 40 ms) between its head and its body.
    m_server->set_tcp_nodelay(true);
}

LoopbackServer::~LoopbackServer()
{
    {
        const std::lock_guard lock(m_pauseMutex);
        m_stop = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void LoopbackServer::start()
{
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("a fake server could not bind a loopback port");
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoopbackServer::pause(int ms)
{
    std::unique_lock lock(m_pauseMutex);
    m_stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; });
}

QString LoopbackServer::url(const QString &path) const
{
    return loopbackUrl(m_port, path);
}

QString loopbackUrl(int port, const QString &path)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port) + path;
}

int loopbackSocket(int &port, int backlog)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || (backlog > 0 && ::listen(fd, backlog) != 0)
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("a fake server could not bind a loopback socket");
    }
    port = ntohs(address.sin_port);
    return fd;
}

DeadAddress::DeadAddress() : m_socket(loopbackSocket(m_port, 0)) {}

DeadAddress::~DeadAddress()
{
    ::close(m_socket);
}

} // namespace vellumar::test
