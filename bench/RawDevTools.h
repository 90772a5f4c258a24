#pragma once
// The floor of the browser benchmarks: the JUGEM publish's steps sent as raw DevTools
// commands on Chromium's pipe, done the plainest way in this process: the same Chromium
// and the same flags as the program (its launch plan), blocking reads with poll(), a load
// waited for by its Page.loadEventFired, no document tokens, no retries, no event loop.
#include "platform/Settings.h"
#include "platform/browser/ChromiumProcess.h"
#include "platform/browser/MarkupSerialiser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vellumar::bench {

class RawDevTools {
public:
    explicit RawDevTools(const Settings &settings)
        : m_profile(QDir::tempPath() + QStringLiteral("/vellumar-floor-XXXXXX"))
    {
        const ChromiumProcess::LaunchPlan plan = ChromiumProcess::plan(settings, false);
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            throw std::runtime_error("socketpair");
        m_fd = pair[0];
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&files, pair[1], 3);
        posix_spawn_file_actions_adddup2(&files, pair[1], 4);
        std::vector<QByteArray> args{plan.chromium.toLocal8Bit()};
        for (const QString &a : plan.arguments)
            args.push_back(a.toLocal8Bit());
        args.push_back(("--user-data-dir=" + m_profile.path()).toLocal8Bit());
        args.push_back("--remote-debugging-pipe");
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("spawn");
        posix_spawn_file_actions_destroy(&files);
        ::close(pair[1]);
        openPage({});
    }
    ~RawDevTools()
    {
        ::close(m_fd);
        ::waitpid(m_pid, nullptr, 0);
    }

    QJsonObject call(const char *method, const QJsonObject &params, const QString &session = {})
    {
        QJsonObject message{{"id", ++m_id}, {"method", QLatin1String(method)}, {"params", params}};
        if (!session.isEmpty())
            message.insert("sessionId", session);
        QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send");
            sent += n;
        }
        for (;;) {
            const QJsonObject o = next();
            if (o.value("id").toInt() == m_id) {
                if (o.contains("error"))
                    throw std::runtime_error(QJsonDocument(o).toJson().toStdString());
                return o.value("result").toObject();
            }
        }
    }
    // Runs a script in the page and returns its value.
    QJsonValue evaluate(const QString &expression)
    {
        return call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, m_session)
            .value("result").toObject().value("value");
    }
    void waitForLoad()
    {
        while (!m_loaded)
            next();
        m_loaded = false;
    }
    // Navigates (or runs a script that navigates) and waits for the new page's load.
    void navigate(const QString &url)
    {
        m_loaded = false;
        call("Page.navigate", {{"url", url}}, m_session);
        waitForLoad();
    }
    // The next auto-post row's page, as the program gives it: the page so far goes (its
    // context disposed of, or in the browser's own context its target closed), and a new
    // page opens in a browser context of its own; each waited for.
    void nextRow()
    {
        if (m_context.isEmpty())
            call("Target.closeTarget", {{"targetId", m_target}});
        else
            call("Target.disposeBrowserContext", {{"browserContextId", m_context}});
        openPage(call("Target.createBrowserContext", {}).value("browserContextId").toString());
    }
    void close()
    {
        call("Browser.close", {});
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    void openPage(const QString &context)
    {
        QJsonObject page{{"url", "about:blank"}};
        if (!context.isEmpty())
            page.insert("browserContextId", context);
        m_context = context;
        m_target = call("Target.createTarget", page).value("targetId").toString();
        m_session = call("Target.attachToTarget", {{"targetId", m_target}, {"flatten", true}}).value("sessionId").toString();
        call("Page.enable", {}, m_session);
    }
    QJsonObject next()
    {
        for (;;) {
            const qsizetype end = m_in.indexOf('\0');
            if (end >= 0) {
                const QJsonObject o = QJsonDocument::fromJson(m_in.left(end)).object();
                m_in.remove(0, end + 1);
                if (o.value("method").toString() == QLatin1String("Page.loadEventFired"))
                    m_loaded = true;
                return o;
            }
            pollfd fd{m_fd, POLLIN, 0};
            ::poll(&fd, 1, -1);
            char buffer[65536];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                throw std::runtime_error("the browser ended");
            m_in.append(buffer, n);
        }
    }

    QTemporaryDir m_profile;
    int m_fd = -1;
    pid_t m_pid = -1;
    int m_id = 0;
    QString m_context, m_target, m_session;
    QByteArray m_in;
    bool m_loaded = false;
};

struct RawJugemPost {
    QString loginUrl, user, password, category, title, body, dump;
};

// The JUGEM publish's steps on the raw pipe's page: log in, open the entry page, dump its
// markup (serialised as the publisher does) to bbb.txt and find the category, fill and
// save the entry, log out.
inline void rawJugemSteps(RawDevTools &raw, const RawJugemPost &post)
{
    const auto &[loginUrl, user, password, category, title, body, dump] = post;
    auto js = [](const QString &s) { return QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact)) + "[0]"; };
    raw.navigate(loginUrl);
    raw.evaluate("var f = document.forms.login_form; f.elements.account_name.value = " + js(user)
                 + "; f.elements.password.value = " + js(password) + "; HTMLFormElement.prototype.submit.call(f);");
    raw.waitForLoad();
    const QString location = raw.evaluate("location.href").toString();
    raw.navigate(location + "?mode=entry");
    const QString markup = raw.evaluate(markupSerialiser() + "vellumarSerialise(document.body, false)").toString();
    QFile file(dump);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("dump");
    file.write(markup.toUtf8());
    file.close();
    if (!markup.contains(category))
        throw std::runtime_error("category not found");
    raw.evaluate("var s = document.getElementsByName('category_id')[0]; for (var i = 0; i < s.options.length; i++) "
                 "if (s.options[i].label === " + js(category) + ") s.selectedIndex = i; "
                 "var f = document.forms.form1; f.elements.title.value = " + js(title)
                 + "; f.elements.description.value = " + js(body) + "; HTMLFormElement.prototype.submit.call(f);");
    raw.waitForLoad();
    raw.navigate(location + "?mode=logout");
}

// One JUGEM publish on the raw pipe: the browser started, the steps, the browser closed.
inline void rawJugemPublish(const Settings &settings, const RawJugemPost &post)
{
    RawDevTools raw(settings);
    rawJugemSteps(raw, post);
    raw.close();
}

// rows JUGEM publishes in one browser, each row's page as the program gives it (nextRow).
inline void rawJugemRows(const Settings &settings, const RawJugemPost &post, int rows)
{
    RawDevTools raw(settings);
    for (int n = 0; n < rows; ++n) {
        if (n > 0)
            raw.nextRow();
        rawJugemSteps(raw, post);
    }
    raw.close();
}

} // namespace vellumar::bench
