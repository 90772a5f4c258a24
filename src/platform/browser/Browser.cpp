#include "platform/browser/Browser.h"

#include "platform/Errors.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "platform/browser/MarkupSerialiser.h"
#include "platform/browser/PageSession.h"
#include "platform/http/NetworkMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>

namespace vellumar {
namespace {

using Mode = ScriptRunner::Mode;

// How long after an action that left its page complete and unchanged the action counts
// as not navigating; and the check between events, rarer while a navigation is under way
// (its end always brings one).
constexpr qint64 kNoNavigationMs = 300;
constexpr int kEventRecheckMs = 1000;
constexpr int kPendingRecheckMs = 5000;


QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// What the page lacked, in the user's words (the step that looked is told by the caller),
// with the technical name of what was looked for on the last "詳細:" line.
[[noreturn]] void missing(const char *finding, const QString &technicalName)
{
    throw BrowserError(QCoreApplication::translate("Browser", finding) + detailLine(technicalName));
}

bool isJavaScriptUrl(const QString &url)
{
    return url.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
}

} // namespace

// --- Element ---

Element::Element(std::shared_ptr<PageSession> session, QString reference, QString description)
    : m_session(std::move(session)), m_reference(std::move(reference)), m_description(std::move(description))
{
}

namespace {

QJsonValue run(PageSession &session, const Element &e, const QString &script, QJsonArray extra = {},
               Mode mode = Mode::Query)
{
    QJsonArray args{ScriptRunner::elementArg(e.reference())};
    for (const QJsonValue &v : extra)
        args.append(v);
    return session.execute(script, args, e.description(), mode);
}

[[noreturn]] void noMember(const Element &e, const char *member)
{
    missing(QT_TRANSLATE_NOOP("Browser", "A box or button on the page is not of the kind this step expects."),
            QCoreApplication::translate("Browser", "%1 has no member %2").arg(e.description(), QLatin1String(member)));
}

// Runs script on the element and returns its answer; a script answers null when the
// element lacks member, which is then the error.
QJsonValue runOnMember(PageSession &session, const Element &e, const char *member, const QString &script,
                       QJsonArray extra = {})
{
    const QJsonValue v = run(session, e, script, std::move(extra));
    if (v.isNull())
        noMember(e, member);
    return v;
}

} // namespace

QString Element::value() const
{
    return runOnMember(*m_session, *this, "Value",
                       QStringLiteral("var e = arguments[0]; return ('value' in e) ? String(e.value) : null;"))
        .toString();
}

void Element::setValue(const QString &value)
{
    runOnMember(*m_session, *this, "Value",
                QStringLiteral("var e = arguments[0]; if (!('value' in e)) return null; e.value = arguments[1]; return true;"),
                {value});
}

QString Element::innerHtml() const
{
    return run(*m_session, *this, markupSerialiser() + QStringLiteral("return vellumarSerialise(arguments[0], false);"))
        .toString();
}

QString Element::outerHtml() const
{
    return run(*m_session, *this, markupSerialiser() + QStringLiteral("return vellumarSerialise(arguments[0], true);"))
        .toString();
}

QString Element::href() const
{
    return runOnMember(*m_session, *this, "href",
                       QStringLiteral("var e = arguments[0]; return (typeof e.href === 'string') ? e.href : null;"))
        .toString();
}

void Element::click()
{
    const QString token = m_session->beginAction();
    run(*m_session, *this, QStringLiteral("document.__vellumarToken = arguments[1]; arguments[0].click();"), {token},
        Mode::Action);
    m_session->actionEnded();
}

void Element::fireEvent(const QString &eventName)
{
    QString type = eventName;
    if (type.startsWith(QLatin1String("on"), Qt::CaseInsensitive))
        type = type.mid(2);
    if (type.isEmpty())
        throw BrowserError(QCoreApplication::translate("Browser", "No event was named for a box or button on the page.")
                           + detailLine(m_description));
    const QString token = m_session->beginAction();
    run(*m_session, *this,
        QStringLiteral("document.__vellumarToken = arguments[2]; "
                       "arguments[0].dispatchEvent(new Event(arguments[1], {bubbles: true}));"),
        {type.toLower(), token}, Mode::Action);
    m_session->actionEnded();
}

void Element::setSelectedIndex(int index)
{
    runOnMember(*m_session, *this, "SelectedIndex",
                QStringLiteral("var e = arguments[0]; if (!('selectedIndex' in e)) return null; "
                               "e.selectedIndex = arguments[1]; return true;"),
                {index});
}

int Element::selectedIndex() const
{
    return runOnMember(*m_session, *this, "SelectedIndex",
                       QStringLiteral("var e = arguments[0]; return ('selectedIndex' in e) ? e.selectedIndex : null;"))
        .toInt();
}

QString Element::attribute(const QString &name) const
{
    return run(*m_session, *this,
               QStringLiteral("var v = arguments[0].getAttribute(arguments[1]); return v === null ? '' : v;"), {name})
        .toString();
}

bool Element::selectOptionByLabel(const QString &label)
{
    return runOnMember(*m_session, *this, "options",
                       QStringLiteral("var s = arguments[0]; if (!s.options) return null; "
                                      "for (var i = 0; i < s.options.length; i++) "
                                      "  if (s.options[i].label === arguments[1]) { s.selectedIndex = i; return true; } "
                                      "return false;"),
                       {label})
        .toBool();
}

// --- Form ---

namespace {

// field(f, name): the form's field of that name (the first of several of that name), or
// null.
const char kFindField[] = "function field(f, name) { var e = f.elements.namedItem(name); "
                          "if (e && !(e instanceof Element)) e = e[0]; return e || null; } ";
const char kNoField[] = QT_TRANSLATE_NOOP("Browser", "The form on the page does not have the box this step fills in.");

QString fieldDescription(const QString &name, const Element &form)
{
    return QCoreApplication::translate("Browser", "field %1 of the %2").arg(quoted(name), form.description());
}

} // namespace

Element Form::element(const QString &name) const
{
    const QJsonValue v = m_form.session()->execute(QLatin1String(kFindField) + QStringLiteral("return field(arguments[0], arguments[1]);"),
                                                   QJsonArray{ScriptRunner::elementArg(m_form.reference()), name},
                                                   m_form.description());
    const QString ref = ScriptRunner::referenceOf(v);
    const QString description = fieldDescription(name, m_form);
    if (ref.isEmpty())
        missing(kNoField, description);
    return Element(m_form.session(), ref, description);
}

void Form::setField(const QString &name, const QString &value)
{
    fill({{name, value}}, {});
}

void Form::setFields(const Fields &fields)
{
    fill(fields, {});
}

void Form::fillAndSubmit(const Fields &fields)
{
    PageSession &s = *m_form.session();
    const QString token = s.beginAction();
    try {
        fill(fields, token);
    } catch (...) {
        s.actionEnded();
        throw;
    }
    s.actionEnded();
}

void Form::fill(const Fields &fields, const QString &token) const
{
    QJsonArray names, values;
    for (const auto &[name, value] : fields) {
        names.append(name);
        values.append(value);
    }
    // null: all filled (and submitted when asked); else [the field, 1: no such field, 2: a
    // field without a value]. The submit goes through the prototype, so that a field named
    // "submit" cannot hide the method.
    const QJsonValue outcome = m_form.session()->execute(
        QLatin1String(kFindField)
            + QStringLiteral("var f = arguments[0], names = arguments[1], values = arguments[2]; "
                             "for (var i = 0; i < names.length; i++) { var e = field(f, names[i]); "
                             "if (!e) return [i, 1]; if (!('value' in e)) return [i, 2]; e.value = values[i]; } "
                             "if (arguments[3]) { document.__vellumarToken = arguments[3]; "
                             "HTMLFormElement.prototype.submit.call(f); } "
                             "return null;"),
        QJsonArray{ScriptRunner::elementArg(m_form.reference()), names, values, token}, m_form.description(),
        token.isEmpty() ? Mode::Query : Mode::Action);
    if (!outcome.isArray())
        return;
    const QJsonArray failed = outcome.toArray();
    const QString name = fields.value(failed.at(0).toInt()).first;
    if (failed.at(1).toInt() == 1)
        missing(kNoField, fieldDescription(name, m_form));
    noMember(Element(m_form.session(), {}, fieldDescription(name, m_form)), "Value");
}

void Form::submit()
{
    fillAndSubmit({});
}

// --- Document ---

namespace {

// The element v refers to; finding (a text of the context "Browser") when v is none.
Element elementOrThrow(const std::shared_ptr<PageSession> &session, const QJsonValue &v, const QString &description,
                       const char *finding)
{
    const QString ref = ScriptRunner::referenceOf(v);
    if (ref.isEmpty())
        missing(finding, description);
    return Element(session, ref, description);
}

const char kNoBody[] = QT_TRANSLATE_NOOP("Browser", "The page has no body.");
const char kNoElement[] = QT_TRANSLATE_NOOP("Browser", "The page does not have the box or button this step uses.");
const char kNoForm[] = QT_TRANSLATE_NOOP("Browser", "The page does not have the form this step fills in.");

} // namespace

QString Document::readyState() const
{
    return m_session->execute(QStringLiteral("return document.readyState;")).toString();
}

Element Document::body() const
{
    return elementOrThrow(m_session, m_session->execute(QStringLiteral("return document.body;")),
                          QCoreApplication::translate("Browser", "body of the page"), kNoBody);
}

QString Document::bodyInnerHtml() const
{
    const QJsonValue markup = m_session->execute(
        markupSerialiser() + QStringLiteral("return document.body ? vellumarSerialise(document.body, false) : null;"));
    if (!markup.isString())
        missing(kNoBody, QCoreApplication::translate("Browser", "body of the page"));
    return markup.toString();
}

Element Document::all(const QString &nameOrId) const
{
    const QJsonValue v = m_session->execute(
        QStringLiteral("var n = arguments[0], a = document.getElementById(n), "
                       "b = document.getElementsByName(n)[0] || null; "
                       "if (a && b && (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_PRECEDING)) return b; "
                       "return a || b;"),
        QJsonArray{nameOrId});
    return elementOrThrow(m_session, v, QCoreApplication::translate("Browser", "element %1").arg(quoted(nameOrId)), kNoElement);
}

Form Document::form(const QString &name) const
{
    const QJsonValue v = m_session->execute(QStringLiteral("return document.forms.namedItem(arguments[0]);"),
                                            QJsonArray{name});
    return Form(elementOrThrow(m_session, v, QCoreApplication::translate("Browser", "form %1").arg(quoted(name)), kNoForm));
}

Form Document::form(int position) const
{
    const QJsonValue v = m_session->execute(QStringLiteral("return document.forms[arguments[0]] || null;"),
                                            QJsonArray{position});
    // Counted from 1 for the user.
    return Form(elementOrThrow(m_session, v, QCoreApplication::translate("Browser", "form number %1").arg(position + 1),
                               kNoForm));
}

QList<Element> Document::links() const
{
    const QJsonArray refs =
        m_session->execute(QStringLiteral("return Array.prototype.slice.call(document.links);")).toArray();
    QList<Element> result;
    result.reserve(refs.size());
    for (qsizetype i = 0; i < refs.size(); ++i)
        result.append(Element(m_session, ScriptRunner::referenceOf(refs.at(i)), QCoreApplication::translate("Browser", "link %1").arg(i)));
    return result;
}

// --- Browser ---

Browser::Browser(const Settings &settings, Visibility visibility, const QString &firstAddress)
    : m_session(std::make_shared<PageSession>(settings, visibility == Visibility::Hidden, firstAddress))
{
}

Browser::~Browser()
{
    try {
        m_session->quit();
    } catch (...) {
    }
}

void Browser::navigate(const QString &url)
{
    if (isJavaScriptUrl(url)) {
        // Run as if typed into the address bar: in the page's global scope, and an
        // exception the script throws is the page's own.
        const QString code = QUrl::fromPercentEncoding(url.mid(11).toUtf8());
        const QString token = m_session->beginAction();
        m_session->execute(QStringLiteral("document.__vellumarToken = arguments[1]; "
                                          "try { (0, eval)(arguments[0]); } catch (e) {}"),
                           QJsonArray{code, token}, QCoreApplication::translate("Browser", "script %1").arg(quoted(url)), Mode::Action);
        m_session->actionEnded();
        return;
    }
    // Told by the browser's loader of the new document: no script runs in the page before.
    m_session->navigate(url);
    m_session->actionEnded();
}

void Browser::setVisible(bool visible)
{
    if (m_session->headless() || visible == m_visible)
        return;
    // A headed window is on screen from the start; hiding it minimises it and showing
    // it again restores it.
    m_session->setMinimised(!visible);
    m_visible = visible;
}

bool Browser::busy() const
{
    return m_session->execute(QStringLiteral("return document.readyState !== 'complete';")).toBool();
}

QString Browser::locationUrl() const
{
    return m_session->currentUrl();
}

void Browser::refresh()
{
    m_session->stampToken();
    m_session->reload();
    m_session->actionEnded();
}

void Browser::quit()
{
    m_session->quit();
}

Document Browser::document() const
{
    if (!m_session->isOpen())
        throw BrowserError(QCoreApplication::translate("Browser", "The browser has been closed."));
    return Document(m_session);
}

// --- Waits ---

void WaitForPage(Browser &browser)
{
    PageSession &s = browser.session();
    NavigationTracker &n = s.navigation();
    const PageEvents &events = n.events();
    const QString token = n.token();
    for (;;) {
        RunControl::throwIfStopRequested();
        // A navigation that started after the action has loaded: the action's page is
        // there (its readyState is complete at its load event), no need to ask.
        if (events.lastLoadStartedAt >= n.actionBeganAt() && n.actionBeganAt() > 0)
            return;
        // One under way since the action: sleep until its end, asking nothing meanwhile
        // unless no event comes for a long while.
        if (events.pending && events.lastStartedAt >= n.actionBeganAt()) {
            const quint64 seen = events.events;
            s.waitForEvent(seen, kPendingRecheckMs);
            if (events.events != seen)
                continue;
        }
        // An action starts its navigation at once or within moments: give it that time
        // before asking the page, so that a navigating action is never asked about.
        if (events.lastStartedAt < n.actionBeganAt() && n.msSinceAction() >= 0 && n.msSinceAction() < kNoNavigationMs) {
            s.waitForEvent(events.events, int(kNoNavigationMs - n.msSinceAction()));
            if (events.lastStartedAt >= n.actionBeganAt())
                continue;
        }
        const quint64 seen = events.events;
        // "1" or "0" for the action's document, then its readyState.
        const QString state =
            s.execute(QStringLiteral("return (document.__vellumarToken === arguments[0] ? '1' : '0') + document.readyState;"),
                      QJsonArray{token}, QString(), Mode::Poll)
                .toString();
        // A navigation the browser was asked for is told by its loader, any other action by
        // the token it stamped.
        const bool samePage = n.awaitsLoader() ? !n.awaitedDocumentCommitted()
                                               : !token.isEmpty() && state.startsWith(QLatin1Char('1'));
        const QString readyState = state.mid(1);
        const bool complete = readyState == QLatin1String("complete") || readyState == QLatin1String("error");
        // A new document has loaded.
        if (complete && !samePage)
            return;
        // The page is complete and unchanged and no navigation is under way: once the
        // action is old enough to have started one, it did not navigate.
        const bool settled = complete && !events.pending;
        if (settled && n.msSinceAction() >= kNoNavigationMs)
            return;
        // Sleep until the page's next navigation event (a start, a load, an end), or
        // until the action is old enough. A check now and then covers an event that did
        // not come.
        int ms = events.pending ? kPendingRecheckMs : kEventRecheckMs;
        if (settled)
            ms = int(std::clamp<qint64>(kNoNavigationMs - n.msSinceAction(), 1, kEventRecheckMs));
        s.waitForEvent(seen, ms);
    }
}

void PauseMs(int ms)
{
    RunControl::throwIfStopRequested();
    if (ms <= 0)
        return;
    QElapsedTimer timer;
    timer.start();
    for (qint64 left = ms; left > 0; left = ms - timer.elapsed())
        sleepInEventLoop(int(left));
}

} // namespace vellumar
