#pragma once
// A fake web administration site on 127.0.0.1 with ports the system picks, for the
// browser publishers. It serves pages modelled on a blog service's editor and records
// what the browser sends (as lines of a log, and the fields of each form post). Stopped
// and joined when destroyed.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
}

namespace vellumar::test {

class QueryMarkProxy;

// One option of a fake category or blog list. An empty value writes the option without a
// value attribute.
struct FakeOption {
    QString text;
    QString value;
    bool selected = false;
};

// A blog's category list in which XNews and Tokyo News come before News, so that a match
// on the end of an option text would pick them; the first option is selected.
inline std::vector<FakeOption> blogCategories()
{
    return {{QStringLiteral("未分類"), "1", true}, {"XNews", "2"}, {"Tokyo News", "3"}, {"News", "4"},
            {"news", "5"}, {"A&B", "6"}};
}

using FormFields = QMap<QString, QString>;

class AdminSite {
public:
    // serverCount servers (hosts), each on its own port, sharing one log. With
    // relayQueryMarks each is reached through a QueryMarkProxy, so that addresses whose
    // query holds a second "?" are served.
    explicit AdminSite(int serverCount = 1, bool relayQueryMarks = false);
    virtual ~AdminSite();
    AdminSite(const AdminSite &) = delete;
    AdminSite &operator=(const AdminSite &) = delete;

    // "http://127.0.0.1:<port>" of the given server.
    QString address(int server = 0) const;

    // What the site has been sent, in order ("login id=u pass=p", "save", "logout", ...).
    QStringList log() const;
    // The fields of the last post to the given path, or nothing.
    FormFields lastPost(const QString &path) const;
    // Pages leave out the element (field, select or form) of this name from now on.
    void omitElement(const QString &name);

protected:
    httplib::Server &server(int which = 0) { return *m_servers.at(which); }
    // Binds and starts serving; derived sites call it once their handlers are set.
    void start();
    void record(const QString &line);
    void recordPost(const httplib::Request &request);
    bool omitted(const QString &name) const;

    mutable std::mutex m_mutex;

private:
    std::vector<std::unique_ptr<httplib::Server>> m_servers;
    std::vector<std::thread> m_threads;
    std::vector<std::unique_ptr<QueryMarkProxy>> m_relays;
    bool m_relayQueryMarks = false;
    std::vector<int> m_ports;
    QStringList m_log;
    QMap<QString, FormFields> m_posts;
    QStringList m_omitted;
};

// HTML escaping for the fakes' own pages.
QString HtmlText(const QString &text);
QString HtmlAttribute(const QString &value); // with the double quotes

// <option value="..." selected>text + textSuffix</option>, one per line.
QString OptionsHtml(const std::vector<FakeOption> &options, const QString &textSuffix = {});

// The request's form fields (query and urlencoded body).
FormFields FieldsOf(const httplib::Request &request);

// A complete UTF-8 page around body.
std::string Page(const QString &title, const QString &body);

} // namespace vellumar::test

// Readable texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
