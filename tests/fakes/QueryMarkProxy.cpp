#include "fakes/QueryMarkProxy.h"

#include "fakes/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace vellumar::test {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool sendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// "GET /a?b=c?d HTTP/1.1" -> "GET /a?b=c%3Fd HTTP/1.1\r\nX-Wire-Target: 2f613f623d633f64"
// (the target in hexadecimal, since cpp-httplib percent-decodes header values)
std::string rewriteRequestLine(const std::string &line)
{
    const auto targetStart = line.find(' ');
    const auto targetEnd = line.rfind(' ');
    if (targetStart == std::string::npos || targetEnd <= targetStart)
        return line;
    const std::string wireTarget = line.substr(targetStart + 1, targetEnd - targetStart - 1);
    std::string out = line.substr(0, targetStart + 1);
    bool seenQuery = false;
    for (size_t i = targetStart + 1; i < targetEnd; ++i) {
        if (line[i] == '?' && seenQuery) {
            out += "%3F";
        } else {
            seenQuery = seenQuery || line[i] == '?';
            out += line[i];
        }
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char ch : wireTarget)
        hex += std::string{digits[ch >> 4], digits[ch & 15]};
    return out + line.substr(targetEnd) + "\r\n" + QueryMarkProxy::kWireTargetHeader + ": " + hex;
}

} // namespace

QueryMarkProxy::QueryMarkProxy(int backendPort) : m_backendPort(backendPort)
{
    m_listen = loopbackSocket(m_port, 16);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

QueryMarkProxy::~QueryMarkProxy()
{
    m_stopping = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listen);
    std::lock_guard lock(m_mutex);
    for (std::thread &t : m_connections)
        t.join();
}

void QueryMarkProxy::acceptLoop()
{
    while (!m_stopping) {
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, client] { relay(client); });
    }
}

void QueryMarkProxy::relay(int client)
{
    int backend = -1;
    std::string head;
    char buffer[16384];
    // Read up to the end of the request line, rewrite it, then pass bytes both ways.
    while (head.find("\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{client, POLLIN, 0};
        if (m_stopping || ::poll(&p, 1, 100) < 0)
            break;
        if (!(p.revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, static_cast<size_t>(n));
    }
    const auto lineEnd = head.find("\r\n");
    if (lineEnd != std::string::npos) {
        backend = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = loopback(m_backendPort);
        const std::string first = rewriteRequestLine(head.substr(0, lineEnd)) + head.substr(lineEnd);
        if (backend >= 0 && ::connect(backend, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0
            && sendAll(backend, first.data(), first.size())) {
            while (!m_stopping) {
                pollfd p[2] = {{client, POLLIN, 0}, {backend, POLLIN, 0}};
                if (::poll(p, 2, 100) < 0)
                    break;
                bool open = true;
                for (int i = 0; i < 2 && open; ++i) {
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
                    open = n > 0 && sendAll(p[1 - i].fd, buffer, static_cast<size_t>(n));
                }
                if (!open)
                    break;
            }
        }
    }
    if (backend >= 0)
        ::close(backend);
    ::close(client);
}

} // namespace vellumar::test
