#pragma once
// A loopback HTTP endpoint that keeps each request exactly as it arrived, head included
// (cpp-httplib drops a header sent without a value, such as an empty User-Agent), and
// answers every request with one fixed XML body.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace vellumar::test {

class RawHttpCapture {
public:
    explicit RawHttpCapture(const QByteArray &replyBody);
    ~RawHttpCapture();

    QString url() const; // http://127.0.0.1:PORT/xmlrpc.php
    RawHttpCapture(const RawHttpCapture &) = delete;
    RawHttpCapture &operator=(const RawHttpCapture &) = delete;
    // Each request received so far: the head (request line and header lines, each ended
    // by CR LF, then the empty line) and the body.
    QList<QPair<QByteArray, QByteArray>> requests() const;

private:
    void serve();

    QByteArray m_reply;
    int m_port = 0;     // before m_listener, which sets it
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<QPair<QByteArray, QByteArray>> m_requests;
    std::thread m_thread;
};

} // namespace vellumar::test
