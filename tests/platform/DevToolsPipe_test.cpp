// Calls in two halves on the DevTools pipe: started calls are answered in any order, each
// reply reaches the call it belongs to, an error reply is raised by the half that takes
// it, a dropped call's reply is ignored, and a peer that closes its end ends what waits.
// The peer is the other end of a socket pair, read and answered as Chromium frames its
// messages (JSON, each ended by a NUL byte).
#include "platform/browser/DevToolsPipe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace vellumar;

namespace {

class Peer {
public:
    Peer()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            throw std::runtime_error("socketpair");
        pipe = std::make_unique<DevToolsPipe>(pair[0]);
        m_fd = pair[1];
    }
    ~Peer() { closeEnd(); }

    // The next command the pipe sent (blocking).
    QJsonObject command()
    {
        for (;;) {
            const qsizetype end = m_in.indexOf('\0');
            if (end >= 0) {
                const QJsonObject o = QJsonDocument::fromJson(m_in.left(end)).object();
                m_in.remove(0, end + 1);
                return o;
            }
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                throw std::runtime_error("the pipe closed");
            m_in.append(buffer, n);
        }
    }
    void answer(int id, const QJsonObject &result) { send({{"id", id}, {"result", result}}); }
    void fail(int id, const QString &message) { send({{"id", id}, {"error", QJsonObject{{"code", -32000}, {"message", message}}}}); }
    void closeEnd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::unique_ptr<DevToolsPipe> pipe;

private:
    void send(const QJsonObject &o)
    {
        const QByteArray bytes = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\0';
        ASSERT_EQ(::write(m_fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    int m_fd = -1;
    QByteArray m_in;
};

TEST(DevToolsPipe, StartedCallsTakeTheirOwnRepliesInAnyOrder)
{
    Peer peer;
    DevToolsPipe &pipe = *peer.pipe;
    const int first = pipe.startCall({QStringLiteral("Target.createBrowserContext"), {}, {}});
    const int second = pipe.startCall({QStringLiteral("Page.enable"), {}, QStringLiteral("S1")});
    const int dropped = pipe.startCall({QStringLiteral("Browser.getVersion"), {}, {}});
    const QJsonObject a = peer.command(), b = peer.command(), c = peer.command();
    EXPECT_EQ(a.value("method").toString(), QStringLiteral("Target.createBrowserContext"));
    EXPECT_EQ(b.value("sessionId").toString(), QStringLiteral("S1"));
    EXPECT_EQ(c.value("id").toInt(), dropped);
    pipe.dropCall(dropped);

    // Answered last first; the dropped call's reply is read and ignored.
    peer.answer(c.value("id").toInt(), {{"product", "late"}});
    peer.fail(b.value("id").toInt(), QStringLiteral("Not allowed"));
    EXPECT_FALSE(pipe.answered(first));
    peer.answer(a.value("id").toInt(), {{"browserContextId", "C1"}});
    EXPECT_EQ(pipe.finishCall(first, 5000).value("browserContextId").toString(), QStringLiteral("C1"));
    EXPECT_TRUE(pipe.answered(second)); // read while the first was waited for
    try {
        pipe.finishCall(second, 5000);
        ADD_FAILURE() << "an error reply was taken as a result";
    } catch (const ProtocolError &e) {
        EXPECT_EQ(e.protocolMessage(), QStringLiteral("Not allowed"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Page.enable"))) << e.message().toStdString();
    }
    // Taken once: a finished call is forgotten.
    EXPECT_FALSE(pipe.answered(first));
    EXPECT_FALSE(pipe.answered(dropped));

    // A call finished after its reply came returns at once; one whose peer has closed
    // raises that the browser ended.
    const int ended = pipe.startCall({QStringLiteral("Browser.getVersion"), {}, {}});
    peer.command();
    peer.closeEnd();
    EXPECT_THROW(pipe.finishCall(ended, 5000), BrowserEnded);
    EXPECT_THROW(pipe.startCall({QStringLiteral("Browser.getVersion"), {}, {}}), BrowserEnded);
}

} // namespace
