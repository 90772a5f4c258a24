#pragma once
// A fake web site for the browser tests: one or more cpp-httplib servers (hosts) on
// loopback sharing one record. Every request is recorded as it arrived; the site's pages
// also write lines to a log ("login id=u pass=p", "save", "logout", ...) and keep the
// fields of the last post to each path. A test may set pages of its own and leave
// elements out of the pages. An administration site keeps sessions as the services do: its
// login sets a session cookie, and its admin pages answer a request without one (or after
// the log-out) with the login page. Stopped and joined when destroyed.
#include "fakes/LoopbackServer.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordedRequest.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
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

class FakeSite {
public:
    // serverCount servers (hosts), each on its own port. With relayQueryMarks each is
    // reached through a QueryMarkProxy, so that addresses whose query holds a second "?"
    // are served (and recorded as they were sent).
    explicit FakeSite(int serverCount = 1, bool relayQueryMarks = false);
    virtual ~FakeSite();
    FakeSite(const FakeSite &) = delete;
    FakeSite &operator=(const FakeSite &) = delete;

    // "http://127.0.0.1:<port>" of the given server.
    QString address(int server = 0) const;
    // The port of the given server (its relay's with relayQueryMarks).
    int port(int server = 0) const { return m_ports.at(server); }
    // The first server's address followed by path.
    QString url(const std::string &path = "/") const { return address() + QString::fromStdString(path); }

    // Serves html (UTF-8) at path of the first server, for GET and POST, after delayMs.
    void setPage(const std::string &path, const std::string &html, int delayMs = 0);

    // Every request, in the order they came; those for one path; how many.
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsFor(const std::string &path) const;
    int count(const std::string &path) const { return int(requestsFor(path).size()); }
    void clearRequests();

    // What the site's pages logged, in order.
    QStringList log() const;
    // The fields of the last post to the given path, or nothing.
    FormFields lastPost(const QString &path) const;
    // Pages leave out the element (field, select or form) of this name from now on.
    void omitElement(const QString &name);
    // Once a request for path has been answered, every later request of any of the site's
    // servers is recorded and sent on to elsewhere (a dead address: the site has gone
    // down), as if the page could not be loaded.
    void goDownAfter(const std::string &path, const QString &elsewhere);

protected:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;
    // Handlers of the derived site for GET and POST on the given server; each request is
    // recorded before its handler runs.
    void get(const std::string &pattern, Handler handler, int server = 0);
    void post(const std::string &pattern, Handler handler, int server = 0);
    // Binds and starts serving; derived sites call it once their handlers are set.
    void start();
    // Stops serving and joins the servers' threads; derived sites call it in their
    // destructors, before the members their handlers use are gone.
    void stop();
    void record(const QString &line);
    void recordPost(const httplib::Request &request);
    bool omitted(const QString &name) const;
    // html, or nothing once the element name is to be left out.
    QString unlessOmitted(const QString &name, const QString &html) const { return omitted(name) ? QString() : html; }
    // An HTML answer that the browser does not keep in its cache.
    static void sendHtml(httplib::Response &response, const std::string &html);

    // Sessions. The login handler starts one: a new token in the site's session cookie
    // (one name per site, as the services' cookies are, so that sites in one browser keep
    // theirs). The log-out ends the request's session.
    // Returns the new session's token. joinSession sets the cookie of an open session on
    // this host too (a sign-on shared by two hosts, as Seesaa's services share theirs).
    std::string startSession(httplib::Response &response);
    bool joinSession(const std::string &token, httplib::Response &response);
    void endSession(const httplib::Request &request);
    bool inSession(const httplib::Request &request) const;
    // handler for a request inside a session; signedOut answers any other.
    Handler signedIn(Handler handler, Handler signedOut);

    mutable std::mutex m_mutex;

private:
    struct SetPage {
        std::string html;
        int delayMs = 0;
    };
    std::vector<std::unique_ptr<LoopbackServer>> m_servers;
    std::vector<std::unique_ptr<QueryMarkProxy>> m_relays;
    bool m_relayQueryMarks = false;
    std::vector<int> m_ports;
    std::vector<RecordedRequest> m_requests;
    QStringList m_log;
    QMap<QString, FormFields> m_posts;
    QStringList m_omitted;
    std::string m_goDownAfter;
    QString m_goneTo;
    bool m_gone = false;
    std::map<std::string, SetPage> m_pages;
    std::vector<std::string> m_sessions; // the tokens of the open sessions

    std::string sessionCookie() const;
    std::string sessionOf(const httplib::Request &request) const;

    Handler recorded(Handler handler);
};

// A site that serves only the pages a test sets.
class PageSite : public FakeSite {
public:
    PageSite() { start(); }
};

// HTML escaping for the fakes' own pages.
QString HtmlText(const QString &text);
QString HtmlAttribute(const QString &value); // with the double quotes

// <option value="..." selected>text + textSuffix</option>, each on a line of its own
// (lineStart before it, a line break after it), as a server-rendered page writes them.
QString OptionsHtml(const std::vector<FakeOption> &options, const QString &textSuffix = {},
                    const QString &lineStart = {});

// The request's form fields (query and urlencoded body).
FormFields FieldsOf(const httplib::Request &request);

// A complete UTF-8 page around body.
std::string Page(const QString &title, const QString &body);

} // namespace vellumar::test
