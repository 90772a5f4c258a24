#include "fakes/AdminSite.h"

#include "fakes/QueryMarkProxy.h"

#include <httplib.h>
#include <stdexcept>
#include <thread>

namespace vellumar::test {

AdminSite::AdminSite(int serverCount, bool relayQueryMarks) : m_relayQueryMarks(relayQueryMarks)
{
    for (int i = 0; i < serverCount; ++i) {
        m_servers.push_back(std::make_unique<httplib::Server>());
        if (relayQueryMarks)
            m_servers.back()->set_keep_alive_max_count(1);
    }
}

AdminSite::~AdminSite()
{
    m_relays.clear();
    for (auto &server : m_servers)
        server->stop();
    for (std::thread &thread : m_threads)
        thread.join();
}

void AdminSite::start()
{
    for (auto &server : m_servers) {
        const int port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0)
            throw std::runtime_error("the fake site could not bind a loopback port");
        if (m_relayQueryMarks) {
            m_relays.push_back(std::make_unique<QueryMarkProxy>(port));
            m_ports.push_back(m_relays.back()->port());
        } else {
            m_ports.push_back(port);
        }
        httplib::Server *s = server.get();
        m_threads.emplace_back([s] { s->listen_after_bind(); });
        while (!s->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

QString AdminSite::address(int server) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_ports.at(server));
}

QStringList AdminSite::log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

FormFields AdminSite::lastPost(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    return m_posts.value(path);
}

void AdminSite::omitElement(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_omitted << name;
}

void AdminSite::record(const QString &line)
{
    std::lock_guard lock(m_mutex);
    m_log << line;
}

void AdminSite::recordPost(const httplib::Request &request)
{
    std::lock_guard lock(m_mutex);
    m_posts.insert(QString::fromStdString(request.path), FieldsOf(request));
}

bool AdminSite::omitted(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    return m_omitted.contains(name);
}

QString HtmlText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString HtmlAttribute(const QString &value)
{
    QString out = HtmlText(value);
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString OptionsHtml(const std::vector<FakeOption> &options, const QString &textSuffix)
{
    QStringList lines;
    for (const FakeOption &o : options) {
        QString tag = QStringLiteral("<option");
        if (!o.value.isEmpty())
            tag += QStringLiteral(" value=") + HtmlAttribute(o.value);
        if (o.selected)
            tag += QStringLiteral(" selected");
        lines << tag + QLatin1Char('>') + HtmlText(o.text + textSuffix) + QStringLiteral("</option>");
    }
    return lines.join(QLatin1Char('\n'));
}

FormFields FieldsOf(const httplib::Request &request)
{
    FormFields fields;
    for (const auto &[key, value] : request.params)
        fields.insert(QString::fromStdString(key), QString::fromStdString(value));
    return fields;
}

std::string Page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + HtmlText(title)
            + QStringLiteral("</title></head>\n<body>\n") + body + QStringLiteral("\n</body></html>\n"))
        .toStdString();
}

} // namespace vellumar::test
