#include "platform/DevToolsPipe.h"

#include "platform/Errors.h"
#include "platform/ProcessTable.h"
#include "platform/RunControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vellumar {
namespace {

constexpr int kEndMs = 3000;

// Whether a process of the group still runs. Members that have ended but were not
// reaped (orphans whose new parent does not reap them) do not count.
bool processGroupAlive(pid_t group)
{
    if (::kill(-group, 0) != 0 && errno != EPERM)
        return false;
    if (!QDir(QStringLiteral("/proc")).exists())
        return true;
    for (const ProcessEntry &p : ReadProcessTable())
        if (p.group == group && p.state != 'Z' && p.state != 'X')
            return true;
    return false;
}

// Moves fd above the descriptors the child's own are made from, close-on-exec.
int raised(int fd)
{
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

QString cannotStart(const QString &why)
{
    return QCoreApplication::translate("Browser", "Chromium could not be started: %1").arg(why);
}

} // namespace

DevToolsPipe::DevToolsPipe(const QString &program, const QStringList &arguments, const QString &errorLog)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw BrowserError(cannotStart(QString::fromLocal8Bit(std::strerror(errno))));
    m_fd = pair[0];
    const int theirs = raised(pair[1]);
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);

    // The child gets /dev/null for its standard input and output and errorLog (else
    // /dev/null) for its error output, the pipe as 3 and 4, nothing else of this program,
    // default signal handling, and a process group of its own.
    const QByteArray errorPath = errorLog.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(errorLog);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, theirs, 3);
    posix_spawn_file_actions_adddup2(&files, theirs, 4);
    posix_spawn_file_actions_addclosefrom_np(&files, 5);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> args{path};
    for (const QString &a : arguments)
        args.push_back(a.toLocal8Bit());
    args.push_back("--remote-debugging-pipe");
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int failed = ::posix_spawn(&m_pid, path.constData(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    if (failed != 0) {
        m_pid = -1;
        ::close(m_fd);
        m_fd = -1;
        throw BrowserError(cannotStart(QString::fromLocal8Bit(std::strerror(failed))));
    }
    if (QCoreApplication::instance()) {
        m_readNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] {
            readArrived();
            if (m_wake)
                m_wake();
        });
        m_writeNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
        m_writeNotifier->setEnabled(false);
        QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] {
            flush();
            if (m_wake)
                m_wake();
        });
    }
}

DevToolsPipe::~DevToolsPipe()
{
    end(false);
}

int DevToolsPipe::send(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    if (m_closed)
        throw BrowserError(QCoreApplication::translate("Browser", "The browser has ended."));
    const int id = ++m_nextId;
    QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    if (!sessionId.isEmpty())
        message.insert(QStringLiteral("sessionId"), sessionId);
    m_out += QJsonDocument(message).toJson(QJsonDocument::Compact);
    m_out += '\0';
    flush();
    return id;
}

void DevToolsPipe::post(const QString &method, const QJsonObject &params, const QString &sessionId)
{
    send(method, params, sessionId);
}

DevToolsPipe::Reply DevToolsPipe::call(const QString &method, const QJsonObject &params, const QString &sessionId,
                                       int timeoutMs)
{
    RunControl::throwIfStopRequested();
    const int id = send(method, params, sessionId);
    m_awaited[id]; // its reply is kept when it comes
    struct Forget {
        DevToolsPipe &pipe;
        int id;
        ~Forget()
        {
            pipe.m_awaited.erase(id);
        }
    } forget{*this, id};
    const std::optional<Reply> &reply = m_awaited.at(id);
    const bool answered = pump(timeoutMs, [&] { return reply.has_value(); }, true);
    RunControl::throwIfStopRequested();
    if (!answered) {
        if (m_closed)
            throw BrowserError(QCoreApplication::translate("Browser", "The browser has ended."));
        throw BrowserError(QCoreApplication::translate("Browser", "The browser did not answer in time."));
    }
    return std::move(*m_awaited.at(id));
}

void DevToolsPipe::flush()
{
    while (!m_out.isEmpty() && !m_closed) {
        const ssize_t n = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
        if (n > 0) {
            m_out.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        m_closed = true; // the browser has gone
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_out.isEmpty() && !m_closed);
}

void DevToolsPipe::readArrived()
{
    if (m_fd < 0)
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_in.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            m_closed = true;
            if (m_readNotifier)
                m_readNotifier->setEnabled(false);
            if (m_writeNotifier)
                m_writeNotifier->setEnabled(false);
        }
        break;
    }
    qsizetype start = 0;
    for (qsizetype end; (end = m_in.indexOf('\0', std::max(start, m_scanned))) >= 0; start = end + 1)
        dispatch(QByteArray::fromRawData(m_in.constData() + start, end - start));
    if (start > 0)
        m_in.remove(0, start);
    m_scanned = m_in.size();
}

void DevToolsPipe::dispatch(const QByteArray &message)
{
    const QJsonObject o = QJsonDocument::fromJson(message).object();
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isUndefined()) {
        const int n = id.toInt();
        if (const auto awaited = m_awaited.find(n); awaited != m_awaited.end()) {
            Reply reply;
            reply.result = o.value(QLatin1String("result")).toObject();
            if (o.contains(QLatin1String("error"))) {
                reply.error = o.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
                if (reply.error.isEmpty())
                    reply.error = QStringLiteral("unknown error");
            }
            awaited->second = std::move(reply);
        }
        return;
    }
    if (m_onEvent)
        m_onEvent(o.value(QLatin1String("method")).toString(), o.value(QLatin1String("params")).toObject(),
                  o.value(QLatin1String("sessionId")).toString());
}

bool DevToolsPipe::pump(int ms, const std::function<bool()> &done, bool stoppable)
{
    readArrived();
    QElapsedTimer timer;
    timer.start();
    auto left = [&] { return ms < 0 ? -1 : int(std::max<qint64>(0, ms - timer.elapsed())); };
    auto over = [&] {
        return done() || m_closed || (stoppable && RunControl::stopRequested()) || (ms >= 0 && timer.elapsed() >= ms);
    };
    if (over())
        return done();
    if (!m_readNotifier) {
        const int stopFd = stoppable ? RunControl::stopDescriptor() : -1;
        // No event loop: poll the pipe (and the stop request) directly.
        while (!over()) {
            pollfd fds[2] = {{m_fd, short(POLLIN | (m_out.isEmpty() ? 0 : POLLOUT)), 0}, {stopFd, POLLIN, 0}};
            ::poll(fds, stopFd >= 0 ? 2 : 1, left());
            flush();
            readArrived();
        }
        return done();
    }
    QEventLoop loop;
    // A wait inside this one (started from a window event) hands the wake-up back when it ends.
    std::function<void()> outer = std::move(m_wake);
    m_wake = [&] {
        if (over())
            loop.quit();
        if (outer)
            outer();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::optional<StopWatcher> stop;
    if (stoppable)
        stop.emplace(loop);
    // The loop may also end for another reason (the application quitting).
    while (!over()) {
        if (ms >= 0)
            deadline.start(left());
        loop.exec();
    }
    m_wake = std::move(outer);
    return done();
}

bool DevToolsPipe::waitUntil(int ms, const std::function<bool()> &done)
{
    RunControl::throwIfStopRequested();
    const bool held = pump(ms, done, true);
    RunControl::throwIfStopRequested();
    return held;
}

void DevToolsPipe::end(bool graceful)
{
    if (m_pid <= 0)
        return;
    // After a stop the browser is ended at once: its profile is private and goes anyway.
    const bool kill = !graceful || RunControl::stopRequested();
    if (!kill && !m_closed) {
        try {
            post(QStringLiteral("Browser.close"));
            // The browser closes its end of the pipe as it ends.
            pump(kEndMs, [] { return false; }, false);
        } catch (const BrowserError &) {
        }
    }
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd); // a browser still running ends by itself on this
        m_fd = -1;
    }
    m_closed = true;
    // The whole group: the browser's helper processes too.
    if (kill)
        ::kill(-m_pid, SIGKILL);
    QElapsedTimer timer;
    timer.start();
    reap();
    while (timer.elapsed() < kEndMs && processGroupAlive(m_pid)) {
        QThread::msleep(5);
        reap();
    }
    if (processGroupAlive(m_pid))
        ::kill(-m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

void DevToolsPipe::reap()
{
    if (m_pid > 0)
        ::waitpid(m_pid, nullptr, WNOHANG);
}

} // namespace vellumar
