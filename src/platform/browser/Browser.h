#pragma once
// The scriptable browser: a real Chromium driven over the DevTools protocol. One Browser
// per operation; it starts its own Chromium with a private profile folder, and quits
// (removing the profile) when it is destroyed. Every call that waits keeps the window's
// events flowing.
//
// Elements are handles to objects in the page: a field is found once, and a
// handle to an element that has gone from the page raises BrowserError. A missing form,
// element or member raises BrowserError saying in plain words what the page lacks, with
// the name of what was looked for ("login_form") on its last "詳細:" line.
#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace vellumar {

struct Settings;
class PageSession;

class Element {
public:
    QString value() const;
    void setValue(const QString &value);
    // Markup serialised as the old browser wrote it (upper-case tags, simple values
    // unquoted, ...).
    QString innerHtml() const;
    QString outerHtml() const;
    QString href() const;
    void click();
    // Raises the named event ("onchange") on the element.
    void fireEvent(const QString &eventName);
    void setSelectedIndex(int index);
    int selectedIndex() const;
    // The value of the named attribute, or the empty text when it has none.
    QString attribute(const QString &name) const;
    // For a select: chooses its first option whose label (the label attribute, else the
    // option's text) equals label exactly; false when there is none.
    bool selectOptionByLabel(const QString &label);

    // For the browser's own use.
    Element(std::shared_ptr<PageSession> session, QString reference, QString description);
    const QString &reference() const { return m_reference; }
    const QString &description() const { return m_description; }
    const std::shared_ptr<PageSession> &session() const { return m_session; }

private:
    std::shared_ptr<PageSession> m_session;
    QString m_reference;
    QString m_description;
};

class Form {
public:
    // The field of the given name among the form's elements.
    Element element(const QString &name) const;
    // element(name).setValue(value) in one call to the page, raising the same errors.
    void setField(const QString &name, const QString &value);
    using Fields = QList<std::pair<QString, QString>>; // names and values, in order
    // setField for each field in turn, in one call: a missing field raises what setField
    // raises, and no later field is filled.
    void setFields(const Fields &fields);
    void submit();
    // setFields(fields) then submit(), in one call; nothing is submitted when a field is
    // missing.
    void fillAndSubmit(const Fields &fields);
    const Element &asElement() const { return m_form; }

    explicit Form(Element form) : m_form(std::move(form)) {}

private:
    // Fills the fields; then, when token is given, stamps it on the document and submits.
    void fill(const Fields &fields, const QString &token) const;
    Element m_form;
};

class Document {
public:
    QString readyState() const;
    Element body() const;
    // body().innerHtml() in one call to the page, raising the same error.
    QString bodyInnerHtml() const;
    // The element of the given name or id (the old All collection).
    Element all(const QString &nameOrId) const;
    Form form(const QString &name) const;
    Form form(int position) const;
    QList<Element> links() const;

    explicit Document(std::shared_ptr<PageSession> session) : m_session(std::move(session)) {}

private:
    std::shared_ptr<PageSession> m_session;
};

class Browser {
public:
    enum class Visibility { Hidden, Visible };

    // Starts Chromium and opens its page, at firstAddress when given (an http or https
    // address; navigate(firstAddress) then waits for that page's start instead of asking
    // for it again). Throws BrowserError with what to install when Chromium cannot be
    // found or started.
    Browser(const Settings &settings, Visibility visibility, const QString &firstAddress = {});
    ~Browser();
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    // Starts loading url. A "javascript:" or "JavaScript:" URL runs its script in the
    // current page instead (an exception thrown by that script is the page's and is not
    // raised). The caller then waits with WaitForPage.
    void navigate(const QString &url);
    void navigate2(const QString &url) { navigate(url); }
    // A visible browser's window is on screen from its start (unless it runs headless:
    // hidden, settings headless=always, or no display); false minimises it, true
    // restores it. Does nothing for a headless browser.
    void setVisible(bool visible);
    bool busy() const;
    QString locationUrl() const;
    void refresh();
    void quit();
    Document document() const;

    // For WaitForPage: the token stamped on the current document before an action that
    // may navigate.
    PageSession &session() const { return *m_session; }

private:
    std::shared_ptr<PageSession> m_session;
    bool m_visible = true;
};

// Waits until the action last started in the browser (navigate, submit, click, a
// javascript: URL, fireEvent, refresh) has loaded its page, or has turned out not to
// navigate (its page still complete 0.3 s after it). Sleeps in the event loop until the
// browser's next navigation event, so window events are handled and no CPU is spent. No
// time limit; throws RunStopped on a stop request.
void WaitForPage(Browser &browser);

// Waits at least ms milliseconds on an event-loop timer, handling window events; 0 or
// less returns at once. Throws RunStopped on a stop request.
void PauseMs(int ms);

} // namespace vellumar
