#include "fakes/RawHttpCapture.h"

#include "fakes/LoopbackServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vellumar::test {

RawHttpCapture::RawHttpCapture(const QByteArray &replyBody) : m_reply(replyBody), m_listener(loopbackSocket(m_port, 8))
{
    m_thread = std::thread([this] { serve(); });
}

RawHttpCapture::~RawHttpCapture()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

QString RawHttpCapture::url() const
{
    return loopbackUrl(m_port, QStringLiteral("/xmlrpc.php"));
}

QList<QPair<QByteArray, QByteArray>> RawHttpCapture::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void RawHttpCapture::serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        QByteArray raw;
        qsizetype headEnd = -1;
        qsizetype bodyLength = 0;
        char buffer[4096];
        for (;;) {
            if (headEnd < 0 && (headEnd = raw.indexOf("\r\n\r\n")) >= 0) {
                headEnd += 4;
                const QByteArray head = raw.left(headEnd).toLower();
                const qsizetype at = head.indexOf("\r\ncontent-length:");
                if (at >= 0)
                    bodyLength = head.mid(at + 17, head.indexOf("\r\n", at + 2) - at - 17).trimmed().toLongLong();
            }
            if (headEnd >= 0 && raw.size() >= headEnd + bodyLength)
                break;
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 5000) <= 0)
                break;
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0)
                break;
            raw.append(buffer, n);
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.append({raw.left(headEnd), raw.mid(headEnd)});
        }
        const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: "
            + QByteArray::number(m_reply.size()) + "\r\nConnection: close\r\n\r\n" + m_reply;
        qsizetype sent = 0;
        while (sent < reply.size()) {
            const ssize_t n = ::write(connection, reply.constData() + sent, reply.size() - sent);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(connection);
    }
}

} // namespace vellumar::test
