// The browser object model, WaitForPage and PauseMs against real headless Chromium and a
// local site.
#include "fakes/ErrorOf.h"
#include "fakes/FakeSite.h"
#include "fakes/LoopbackServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/browser/Browser.h"
#include "platform/BackgroundWork.h"
#include "platform/Errors.h"
#include "platform/ProcessTable.h"
#include "platform/RunControl.h"
#include "platform/browser/ChromiumInstance.h"
#include "platform/browser/DevToolsPipe.h"
#include "platform/browser/PageSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>
#include <memory>

using namespace vellumar;
using namespace vellumar::test;

namespace {

class BrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        site = new PageSite;
        browser = new Browser(testSettings(folder->path()), Browser::Visibility::Hidden);
    }
    static void TearDownTestSuite()
    {
        delete browser;
        delete site;
        delete folder;
    }
    void SetUp() override { site->clearRequests(); }

    static void open(const std::string &path)
    {
        browser->navigate(site->url(path));
        WaitForPage(*browser);
    }

    static inline TempFolder *folder = nullptr;
    static inline PageSite *site = nullptr;
    static inline Browser *browser = nullptr;
};

// --- Serialisation ---

struct SerialiseCase {
    const char *name;
    const char *source;   // inside <div id=...>
    const char *expected; // the div's InnerHTML
};

const SerialiseCase kSerialiseCases[] = {
    {"upper-case tags, simple values unquoted", "<p class=\"a\" id=\"x1\">Hi</p>", "<P class=a id=x1>Hi</P>"},
    {"attributes in source order", "<input value=\"v\" type=\"text\" name=\"t\">", "<INPUT value=v type=text name=t>"},
    {"value with a blank quoted", "<option label=\"Tokyo News\" value=\"13\">Tokyo News</option>",
     "<OPTION label=\"Tokyo News\" value=13>Tokyo News</OPTION>"},
    {"empty value quoted", "<img src=\"x.png\" alt=\"\">", "<IMG src=x.png alt=\"\">"},
    {"quote, =, backtick and & in values", "<a href=\"/watch?v=1&amp;t=2\" title='say \"hi\"' data-b=\"a`b\" data-c=\"a&amp;b\">x</a>",
     "<A href=\"/watch?v=1&amp;t=2\" title=\"say &quot;hi&quot;\" data-b=\"a`b\" data-c=a&amp;b>x</A>"},
    {"boolean attributes bare", "<select name=\"s\" multiple><option value=\"1\" selected>A</option></select><input type=\"checkbox\" checked disabled>",
     "<SELECT name=s multiple><OPTION value=1 selected>A</OPTION></SELECT><INPUT type=checkbox checked disabled>"},
    {"escaped text", "<b>a &amp; b &lt; c &gt; d</b>", "<B>a &amp; b &lt; c &gt; d</B>"},
    {"white space between options as one blank",
     "<select name=\"c\">\n  <option value=\"1\">A</option>\n  <option value=\"2\">B</option></select>",
     "<SELECT name=c> <OPTION value=1>A</OPTION> <OPTION value=2>B</OPTION></SELECT>"},
    {"line breaks in text as CR LF", "<p>one\ntwo\nthree</p>", "<P>one\r\ntwo\r\nthree</P>"},
    {"void elements without end tag", "x<br>y<hr>", "x<BR>y<HR>"},
    {"script text as is", "<script>if (1 < 2 && 3 > 2) {}\n</script>", "<SCRIPT>if (1 < 2 && 3 > 2) {}\n</SCRIPT>"},
    {"non-ASCII text", "<span title=\"\xe6\x97\xa5\xe6\x9c\xac\">\xe6\x97\xa5\xe6\x9c\xac</span>",
     "<SPAN title=\xe6\x97\xa5\xe6\x9c\xac>\xe6\x97\xa5\xe6\x9c\xac</SPAN>"},
};

TEST_F(BrowserTest, SerialisesMarkupAsTheOldBrowserDid)
{
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>";
    for (size_t i = 0; i < std::size(kSerialiseCases); ++i)
        html += "<div id=\"c" + std::to_string(i) + "\">" + kSerialiseCases[i].source + "</div>";
    html += "</body></html>";
    site->setPage("/serialise", html);
    open("/serialise");
    const Document doc = browser->document();
    for (size_t i = 0; i < std::size(kSerialiseCases); ++i) {
        const Element div = doc.all(QStringLiteral("c%1").arg(i));
        EXPECT_EQ(div.innerHtml(), QString::fromUtf8(kSerialiseCases[i].expected)) << kSerialiseCases[i].name;
    }
    EXPECT_EQ(doc.all(QStringLiteral("c0")).outerHtml(), QStringLiteral("<DIV id=c0><P class=a id=x1>Hi</P></DIV>"));
}

// --- Object model ---

TEST_F(BrowserTest, FormsFieldsAndLinks)
{
    site->setPage("/forms",
                  "<html><body><form name=\"f1\" action=\"/done\" method=\"post\"><input name=\"q\" value=\"start\">"
                  "<select name=\"s\" onchange=\"document.title='changed ' + this.value\"><option value=\"a\">A</option>"
                  "<option value=\"b\" label=\"Bee\">B</option></select>"
                  "<input type=\"submit\" name=\"submit\" value=\"Go\"></form>"
                  "<form id=\"second\"></form><a href=\"/one\">1</a><a href=\"two\" data-x=\"y\">2</a></body></html>");
    site->setPage("/done", "<html><body>done</body></html>");
    open("/forms");
    Document doc = browser->document();
    Form f = doc.form(QStringLiteral("f1"));
    Element q = f.element(QStringLiteral("q"));
    EXPECT_EQ(q.value(), QStringLiteral("start"));
    q.setValue(QStringLiteral("日本 語 & more"));
    EXPECT_EQ(q.value(), QStringLiteral("日本 語 & more"));
    // Found and filled in one call to the page, the first field of a name taken.
    f.setField(QStringLiteral("q"), QStringLiteral("filled ' \" \\ in one"));
    EXPECT_EQ(q.value(), QStringLiteral("filled ' \" \\ in one"));
    f.setField(QStringLiteral("q"), QStringLiteral("日本 語 & more"));
    EXPECT_EQ(doc.form(1).asElement().attribute(QStringLiteral("id")), QStringLiteral("second"));
    EXPECT_EQ(doc.form(QStringLiteral("second")).asElement().attribute(QStringLiteral("missing")), QString());

    Element s = doc.all(QStringLiteral("s"));
    s.setSelectedIndex(1);
    EXPECT_EQ(s.selectedIndex(), 1);
    s.fireEvent(QStringLiteral("onchange"));
    EXPECT_EQ(browser->document().all(QStringLiteral("s")).value(), QStringLiteral("b"));
    s.setSelectedIndex(0);
    EXPECT_TRUE(s.selectOptionByLabel(QStringLiteral("Bee")));
    EXPECT_EQ(s.value(), QStringLiteral("b"));
    EXPECT_FALSE(s.selectOptionByLabel(QStringLiteral("bee")));

    const QList<Element> links = doc.links();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].href(), site->url("/one"));
    EXPECT_EQ(links[1].href(), site->url("/two"));
    EXPECT_EQ(links[1].outerHtml(), QStringLiteral("<A href=two data-x=y>2</A>"));
    EXPECT_EQ(doc.readyState(), QStringLiteral("complete"));
    EXPECT_FALSE(browser->busy());

    // A field named "submit" does not hide the form's submit.
    f.submit();
    WaitForPage(*browser);
    EXPECT_EQ(browser->locationUrl(), site->url("/done"));
    const auto posts = site->requestsFor("/done");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].field("q"), "日本 語 & more");
    EXPECT_EQ(posts[0].field("s"), "b");

    // Several fields filled, then the form submitted, in one call: fields in turn, so that
    // a missing one stops it before the submit (and before any later field).
    open("/forms");
    Form again = browser->document().form(QStringLiteral("f1"));
    EXPECT_THROW(again.fillAndSubmit({{QStringLiteral("q"), QStringLiteral("first")},
                                      {QStringLiteral("absent"), QStringLiteral("x")},
                                      {QStringLiteral("s"), QStringLiteral("b")}}),
                 BrowserError);
    EXPECT_EQ(again.element(QStringLiteral("q")).value(), QStringLiteral("first"));
    EXPECT_EQ(again.element(QStringLiteral("s")).value(), QStringLiteral("a"));
    again.setFields({{QStringLiteral("s"), QStringLiteral("b")}});
    EXPECT_EQ(again.element(QStringLiteral("s")).value(), QStringLiteral("b"));
    again.fillAndSubmit({{QStringLiteral("q"), QStringLiteral("' \" \\ 日本")}, {QStringLiteral("s"), QStringLiteral("a")}});
    WaitForPage(*browser);
    EXPECT_EQ(browser->locationUrl(), site->url("/done"));
    const auto filled = site->requestsFor("/done");
    ASSERT_EQ(filled.size(), 2u) << "a form with a missing field was submitted";
    EXPECT_EQ(filled[1].field("q"), "' \" \\ 日本");
    EXPECT_EQ(filled[1].field("s"), "a");
}

// What the page lacks is said in plain words; the name the program looked for (an HTML
// form's or field's name, a form's number counted from 1) is only on the last "詳細:"
// line, never in the line the user reads first.
TEST_F(BrowserTest, MissingThingsAreNamedOnTheDetailLineAndStaleElementsRaise)
{
    site->setPage("/plain", "<html><body><form name=\"login\"><input name=\"id\"><fieldset name=\"group\"></fieldset></form>"
                            "<div id=\"d\">x</div></body></html>");
    site->setPage("/bodiless", "<html><body onload=\"document.documentElement.removeChild(document.body)\"></body></html>");
    site->setPage("/other", "<html><body>other</body></html>");
    open("/plain");
    auto linesOf = [](const std::function<void()> &call) {
        return errorOf<BrowserError>(call).message().split(QLatin1Char('\n'));
    };
    const QString noForm = QStringLiteral("The page does not have the form this step fills in.");
    const QString noElement = QStringLiteral("The page does not have the box or button this step uses.");
    Document doc = browser->document();
    const struct {
        const char *what;
        std::function<void()> call;
        QString finding;
        QString detail;
        QString name; // what must not be in the finding
    } cases[] = {
        {"a form by name", [&] { doc.form(QStringLiteral("login_form")); }, noForm,
         QStringLiteral("Details: form \"login_form\""), QStringLiteral("login_form")},
        {"a form by position", [&] { doc.form(3); }, noForm, QStringLiteral("Details: form number 4"),
         QStringLiteral("4")},
        {"an element", [&] { doc.all(QStringLiteral("category_id")); }, noElement,
         QStringLiteral("Details: element \"category_id\""), QStringLiteral("category_id")},
        {"a field of a form", [&] { doc.form(QStringLiteral("login")).element(QStringLiteral("pass")); },
         QStringLiteral("The form on the page does not have the box this step fills in."),
         QStringLiteral("Details: field \"pass\" of the form \"login\""), QStringLiteral("pass")},
        {"a field filled in one call", [&] { doc.form(QStringLiteral("login")).setField(QStringLiteral("pass"), QStringLiteral("pw")); },
         QStringLiteral("The form on the page does not have the box this step fills in."),
         QStringLiteral("Details: field \"pass\" of the form \"login\""), QStringLiteral("pass")},
        {"a member of an element", [&] { doc.all(QStringLiteral("d")).value(); },
         QStringLiteral("A box or button on the page is not of the kind this step expects."),
         QStringLiteral("Details: element \"d\" has no member Value"), QStringLiteral("Value")},
        {"the second of fields filled in one call",
         [&] { doc.form(QStringLiteral("login")).setFields({{QStringLiteral("id"), QStringLiteral("taro")}, {QStringLiteral("pass"), QStringLiteral("pw")}}); },
         QStringLiteral("The form on the page does not have the box this step fills in."),
         QStringLiteral("Details: field \"pass\" of the form \"login\""), QStringLiteral("pass")},
        {"a field filled before the submit",
         [&] { doc.form(QStringLiteral("login")).fillAndSubmit({{QStringLiteral("group"), QStringLiteral("pw")}}); },
         QStringLiteral("A box or button on the page is not of the kind this step expects."),
         QStringLiteral("Details: field \"group\" of the form \"login\" has no member Value"), QStringLiteral("Value")},
        {"the value of a field filled in one call",
         [&] { doc.form(QStringLiteral("login")).setField(QStringLiteral("group"), QStringLiteral("pw")); },
         QStringLiteral("A box or button on the page is not of the kind this step expects."),
         QStringLiteral("Details: field \"group\" of the form \"login\" has no member Value"), QStringLiteral("Value")},
    };
    for (const auto &c : cases) {
        const QStringList lines = linesOf(c.call);
        EXPECT_EQ(lines, (QStringList{c.finding, c.detail})) << c.what << ": " << lines.join('\n').toStdString();
        EXPECT_FALSE(lines.value(0).contains(c.name)) << c.what;
    }

    Form login = doc.form(QStringLiteral("login"));
    Element id = login.element(QStringLiteral("id"));
    open("/other");
    EXPECT_EQ(linesOf([&] { id.value(); }),
              (QStringList{QStringLiteral("A box or button this step uses is no longer on the page."),
                           QStringLiteral("Details: field \"id\" of the form \"login\"")}));
    EXPECT_EQ(linesOf([&] { login.setField(QStringLiteral("id"), QStringLiteral("taro")); }),
              (QStringList{QStringLiteral("A box or button this step uses is no longer on the page."),
                           QStringLiteral("Details: form \"login\"")}));
    EXPECT_EQ(browser->document().bodyInnerHtml(), QStringLiteral("other"));
    // A page whose script took its body away.
    open("/bodiless");
    EXPECT_EQ(linesOf([&] { browser->document().bodyInnerHtml(); }),
              (QStringList{QStringLiteral("The page has no body."), QStringLiteral("Details: body of the page")}));
}

// --- WaitForPage ---

TEST_F(BrowserTest, WaitForPageAfterEachKindOfAction)
{
    site->setPage("/start",
                  "<html><body><form name=\"f\" action=\"/slow\" method=\"post\"><input name=\"x\" value=\"1\"></form>"
                  "<a id=\"go\" href=\"/slow\">go</a><button id=\"idle\" onclick=\"document.title='pressed'\">b</button>"
                  "<button id=\"late\" onclick=\"setTimeout(function(){location.href='/slow'}, 150)\">l</button>"
                  "</body></html>");
    site->setPage("/slow", "<html><body><p id=\"arrived\">arrived</p></body></html>", 700);

    struct Step {
        const char *name;
        std::function<void()> action;
        bool navigates;
    };
    const std::vector<Step> steps = {
        {"navigate", [] { browser->navigate(site->url("/slow")); }, true},
        {"submit", [] { browser->document().form(QStringLiteral("f")).submit(); }, true},
        {"click on a link", [] { browser->document().all(QStringLiteral("go")).click(); }, true},
        {"javascript: URL that throws after submitting",
         [] { browser->navigate2(QStringLiteral("javascript:document.f.submit().execute()")); }, true},
        {"click that navigates a moment later", [] { browser->document().all(QStringLiteral("late")).click(); }, true},
        {"click that does not navigate", [] { browser->document().all(QStringLiteral("idle")).click(); }, false},
        {"javascript: URL that does not navigate", [] { browser->navigate(QStringLiteral("JavaScript:void(0)")); }, false},
    };
    for (const Step &step : steps) {
        open("/start");
        QElapsedTimer timer;
        timer.start();
        step.action();
        WaitForPage(*browser);
        const qint64 ms = timer.elapsed();
        Document doc = browser->document();
        EXPECT_EQ(doc.readyState(), QStringLiteral("complete")) << step.name;
        if (step.navigates) {
            EXPECT_EQ(browser->locationUrl(), site->url("/slow")) << step.name;
            EXPECT_NO_THROW(doc.all(QStringLiteral("arrived"))) << step.name;
            EXPECT_GE(ms, 650) << step.name;
        } else {
            EXPECT_EQ(browser->locationUrl(), site->url("/start")) << step.name;
            EXPECT_LT(ms, 2000) << step.name;
        }
    }
}

// The wait sleeps on the browser's load events: they must arrive, and a page whose load
// event comes long after its document is there (a slow image) is waited for to the end.
TEST_F(BrowserTest, WaitsSleepOnTheBrowsersLoadEvents)
{
    const PageEvents &events = browser->session().navigation().events();
    site->setPage("/loaded", "<html><body>l</body></html>");
    const quint64 before = events.loads;
    open("/loaded");
    EXPECT_GT(events.loads, before);

    site->setPage("/picture", "<html><body><p id=\"text\">t</p><img src=\"/slow-image\"></body></html>");
    site->setPage("/slow-image", "not an image", 900);
    QElapsedTimer timer;
    timer.start();
    browser->navigate(site->url("/picture"));
    WaitForPage(*browser);
    EXPECT_EQ(browser->document().readyState(), QStringLiteral("complete"));
    EXPECT_GE(timer.elapsed(), 850);
    EXPECT_EQ(site->count("/slow-image"), 1);
}

// Ends a test that would otherwise hang: a stop request after ms.
class Watchdog {
public:
    explicit Watchdog(int ms)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] { RunControl::requestStop(); });
        m_timer.start(ms);
    }
    ~Watchdog() { RunControl::clearStop(); }

private:
    QTimer m_timer;
};

// An alert while a page loads and a confirmation before a navigation are answered with
// OK, as a user would: neither stalls the wait or the action.
TEST_F(BrowserTest, DialogsAreAcceptedAndTheActionGoesOn)
{
    site->setPage("/alerting", "<html><body onload=\"alert('welcome')\">"
                               "<button id=\"ask\" onclick=\"if (confirm('go on?')) location.href='/confirmed'\">a</button>"
                               "<button id=\"name\" onclick=\"document.title = prompt('name?', 'taro')\">n</button>"
                               "</body></html>");
    site->setPage("/confirmed", "<html><body><p id=\"done\">done</p></body></html>");
    Watchdog watchdog(20000);
    open("/alerting");
    EXPECT_EQ(browser->document().readyState(), QStringLiteral("complete"));
    browser->document().all(QStringLiteral("name")).click();
    WaitForPage(*browser);
    EXPECT_EQ(browser->session().execute(QStringLiteral("return document.title;")).toString(), QStringLiteral("taro"));
    browser->document().all(QStringLiteral("ask")).click();
    WaitForPage(*browser);
    EXPECT_EQ(browser->locationUrl(), site->url("/confirmed"));
}

// Values far larger than the pipe's buffer go into the page and come back whole (a
// hidden field: a textarea's own value getter takes seconds at this size).
TEST_F(BrowserTest, LargeValuesGoThroughWhole)
{
    site->setPage("/large", "<html><body><form name=\"f\"><input type=\"hidden\" name=\"t\"></form></body></html>");
    Watchdog watchdog(60000);
    open("/large");
    QString text;
    for (int i = 0; text.size() < 3'000'000; ++i)
        text += QStringLiteral("行 %1: <b>&amp;</b> \"quoted\" \\ back\n").arg(i);
    Element area = browser->document().form(QStringLiteral("f")).element(QStringLiteral("t"));
    area.setValue(text);
    EXPECT_TRUE(area.value() == text) << "the value came back changed";
}

// A window event during a wait may itself ask the browser something: the wait still
// wakes at its page's load, not at its next check 5 s later.
TEST_F(BrowserTest, ACallFromAWindowEventDuringAWaitLeavesTheWaitAwake)
{
    site->setPage("/nest", "<html><body><form name=\"f\" action=\"/nested\" method=\"post\"></form></body></html>");
    site->setPage("/nested", "<html><body>n</body></html>", 700);
    open("/nest");
    QString askedMeanwhile;
    browser->document().form(QStringLiteral("f")).submit();
    QTimer::singleShot(200, [&] { askedMeanwhile = browser->locationUrl(); });
    QElapsedTimer timer;
    timer.start();
    WaitForPage(*browser);
    EXPECT_FALSE(askedMeanwhile.isEmpty());
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_EQ(browser->locationUrl(), site->url("/nested"));
}

TEST_F(BrowserTest, RefreshReloadsThePage)
{
    site->setPage("/count", "<html><body>c</body></html>", 300);
    open("/count");
    browser->refresh();
    WaitForPage(*browser);
    EXPECT_EQ(site->count("/count"), 2);
}

TEST_F(BrowserTest, AStopRequestEndsAWait)
{
    site->setPage("/stopstart", "<html><body><form name=\"f\" action=\"/never\" method=\"post\"></form></body></html>");
    site->setPage("/never", "<html><body>late</body></html>", 4000);
    open("/stopstart");
    QTimer::singleShot(300, [] { RunControl::requestStop(); });
    QElapsedTimer timer;
    timer.start();
    // The stop may come during the submit or during the wait: either call may end.
    EXPECT_THROW(
        {
            browser->document().form(QStringLiteral("f")).submit();
            WaitForPage(*browser);
        },
        RunStopped);
    EXPECT_LT(timer.elapsed(), 2500);
    RunControl::clearStop();
    QTimer::singleShot(100, [] { RunControl::requestStop(); });
    timer.restart();
    EXPECT_THROW(PauseMs(5000), RunStopped);
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_LT(timer.elapsed(), 1000);
    RunControl::clearStop();
    WaitForPage(*browser); // the browser goes on working afterwards
    EXPECT_EQ(browser->locationUrl(), site->url("/never"));
}

// --- Start and end ---

TEST(BrowserLifecycle, MissingChromiumSaysWhatToInstall)
{
    TempFolder folder;
    Settings settings = testSettings(folder.path());
    settings.chromiumPath = folder.file(QStringLiteral("no-such-chromium"));
    const BrowserError e = errorOf<BrowserError>([&] { Browser b(settings, Browser::Visibility::Hidden); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("apt install chromium"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(settings.chromiumPath));
}

TEST(BrowserLifecycle, LeavesNoProcessOrProfileBehind)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/", "<html><body>hello</body></html>");
    pid_t chromium = -1;
    QString profile;
    auto processesUsing = [](const QString &text) {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), text});
        pgrep.waitForFinished();
        return QString::fromLocal8Bit(pgrep.readAllStandardOutput()).trimmed();
    };
    {
        QElapsedTimer timer;
        timer.start();
        Browser b(testSettings(folder.path()), Browser::Visibility::Hidden);
        b.navigate(site.url("/"));
        WaitForPage(b);
        std::printf("[ measured ] headless browser to its first page: %lld ms\n", static_cast<long long>(timer.elapsed()));
        chromium = b.session().browserPid();
        profile = b.session().profileFolder();
        ASSERT_GT(chromium, 0);
        ASSERT_TRUE(QDir(profile).exists());
        EXPECT_FALSE(processesUsing(profile).isEmpty()); // Chromium runs with this profile
        EXPECT_TRUE(b.session().headless());
    }
    EXPECT_NE(::kill(chromium, 0), 0);
    EXPECT_TRUE(processesUsing(profile).isEmpty());
    WaitForBackgroundWork(); // the profile folder is removed there
    EXPECT_FALSE(QDir(profile).exists());

    // quit() ends it too, and the members then say so.
    Browser b(testSettings(folder.path()), Browser::Visibility::Hidden);
    chromium = b.session().browserPid();
    b.quit();
    EXPECT_NE(::kill(chromium, 0), 0);
    EXPECT_THROW(b.document(), BrowserError);
}

// A browser that ends in the middle of a wait (a crash, a kill) ends the wait with an
// error instead of leaving it waiting for a page that never comes.
TEST(BrowserLifecycle, ABrowserThatEndsDuringAWaitEndsTheWait)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/start", "<html><body><form name=\"f\" action=\"/never\" method=\"post\"></form></body></html>");
    site.setPage("/never", "<html><body>late</body></html>", 12000);
    Browser b(testSettings(folder.path()), Browser::Visibility::Hidden);
    b.navigate(site.url("/start"));
    WaitForPage(b);
    const pid_t chromium = b.session().browserPid();
    b.document().form(QStringLiteral("f")).submit();
    QTimer::singleShot(300, [chromium] { ::kill(-chromium, SIGKILL); });
    Watchdog watchdog(20000);
    QElapsedTimer timer;
    timer.start();
    // Told as the browser's end, not as a page that lacks something.
    EXPECT_THROW(WaitForPage(b), BrowserEnded);
    // The page would take 12 s, and the wait asks the page again only every 5 s.
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_THROW(b.document().readyState(), BrowserEnded);
}

// A page stuck in a script fails the command after the call time-out instead of hanging
// the run (an unattended auto-post would wait forever).
TEST(BrowserLifecycle, APageStuckInAScriptFailsAfterTheCallTimeOut)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/busy", "<html><body>busy</body></html>");
    Settings settings = testSettings(folder.path());
    settings.browserCallTimeoutSeconds = 2;
    Browser b(settings, Browser::Visibility::Hidden);
    b.navigate(site.url("/busy"));
    WaitForPage(b);
    Watchdog watchdog(30000);
    QElapsedTimer timer;
    timer.start();
    const BrowserError e = errorOf<BrowserError>([&] { b.session().execute(QStringLiteral("for (;;) {}")); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("did not answer within 2 seconds"))) << e.message().toStdString();
    EXPECT_GE(timer.elapsed(), 2000);
    EXPECT_LT(timer.elapsed(), 10000);
}

// The commands sent to the browser while it lives, as the protocol trace tells them
// ("-> 7 Page.navigate http://..."), in order.
class CommandTrace {
public:
    CommandTrace()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("vellumar.cdp=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QLatin1String(context.category) == QLatin1String("vellumar.cdp") && text.startsWith(QLatin1String("-> ")))
                lines() << text;
        });
    }
    ~CommandTrace()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("vellumar.cdp=false"));
    }
    // The commands of the given method so far.
    static qsizetype count(const QString &method) { return lines().filter(QLatin1Char(' ') + method + QLatin1Char(' ')).size(); }
    static QString all() { return lines().join(QLatin1Char('\n')); }

private:
    static QStringList &lines()
    {
        static QStringList commands;
        return commands;
    }
    QtMessageHandler m_previous = nullptr;
};

// A navigation the browser is asked for is waited for by the loader the browser names for
// it: no script runs in the page it leaves (the fresh page's blank document, a page just
// loaded), and the wait still lasts until the new page has loaded.
TEST(BrowserLifecycle, ANavigationRunsNoScriptInThePageItLeaves)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/first", "<html><body><p id=\"first\">1</p></body></html>", 500);
    site.setPage("/second", "<html><body><p id=\"second\">2</p></body></html>", 500);
    Browser b(testSettings(folder.path()), Browser::Visibility::Hidden);
    {
        const CommandTrace trace;
        for (const char *path : {"/first", "/second"}) {
            QElapsedTimer timer;
            timer.start();
            b.navigate(site.url(path));
            WaitForPage(b);
            EXPECT_GE(timer.elapsed(), 450) << path;
            EXPECT_EQ(b.locationUrl(), site.url(path));
        }
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Page.navigate")), 2) << CommandTrace::all().toStdString();
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Runtime.evaluate")), 0) << CommandTrace::all().toStdString();
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Runtime.callFunctionOn")), 0) << CommandTrace::all().toStdString();
    }
    EXPECT_EQ(b.document().readyState(), QStringLiteral("complete"));
    EXPECT_NO_THROW(b.document().all(QStringLiteral("second")));
}

// A page made at its first address is waited for as a navigation to it would be (no
// second request for it, no script in the page before its load), pages it opens go on
// by themselves, and an address that does not load fails with the browser's reason, as
// a navigation to it does.
TEST(BrowserLifecycle, APageMadeAtItsFirstAddressIsWaitedForAsANavigation)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/first", "<html><body><p id=\"first\">1</p><script>window.open('/popup');</script></body></html>", 500);
    site.setPage("/popup", "<html><body><script>new Image().src = '/popup-ran';</script></body></html>");
    site.setPage("/popup-ran", "ran");
    const Settings settings = testSettings(folder.path());
    {
        const CommandTrace trace;
        QElapsedTimer timer;
        timer.start();
        Browser b(settings, Browser::Visibility::Hidden, site.url("/first"));
        b.navigate(site.url("/first"));
        WaitForPage(b);
        EXPECT_GE(timer.elapsed(), 450);
        EXPECT_EQ(b.locationUrl(), site.url("/first"));
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Page.navigate")), 0) << CommandTrace::all().toStdString();
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Runtime.evaluate")), 0) << CommandTrace::all().toStdString();
        EXPECT_EQ(site.count("/first"), 1);
        EXPECT_NO_THROW(b.document().all(QStringLiteral("first")));
        // The popup's script runs: it is not held for an attachment that never comes.
        timer.restart();
        while (site.count("/popup-ran") == 0 && timer.elapsed() < 10000)
            PauseMs(20);
        EXPECT_EQ(site.count("/popup-ran"), 1);
    }
    {
        // Only a web address makes the page there: any other is navigated to as before.
        Browser blank(settings, Browser::Visibility::Hidden, QStringLiteral("about:blank"));
        blank.navigate(QStringLiteral("about:blank"));
        WaitForPage(blank);
        blank.navigate(site.url("/popup-ran"));
        WaitForPage(blank);
        EXPECT_EQ(blank.locationUrl(), site.url("/popup-ran"));
    }
    DeadAddress dead;
    Browser b(settings, Browser::Visibility::Hidden, dead.url());
    const BrowserError e = errorOf<BrowserError>([&] { b.navigate(dead.url()); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("ERR_CONNECTION_REFUSED"))) << e.message().toStdString();
}

// In a shared-browser scope (an auto-post run) pages share one Chromium, each in a context
// of its own (the first in the browser's own, each later one in a context made for it): a
// cookie of one page never reaches the next; a browser that has ended (a crash) is
// replaced for the next page.
TEST(BrowserLifecycle, PagesOfASharedScopeShareOneBrowserButNoCookies)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/page", "<html><body>page</body></html>");
    const Settings settings = testSettings(folder.path());
    const int startedBefore = ChromiumInstance::startedInProcess();
    SharedBrowserScope scope;
    pid_t first = -1;
    const auto cookieAndStorage = [](Browser &page) {
        return page.session().execute(QStringLiteral("return document.cookie + '|' + localStorage.getItem('k');")).toString();
    };
    {
        const CommandTrace trace;
        {
            Browser a(settings, Browser::Visibility::Hidden);
            a.navigate(site.url("/page"));
            WaitForPage(a);
            a.session().execute(QStringLiteral("document.cookie = 'login=taro; max-age=3600'; localStorage.setItem('k', 'v');"));
            EXPECT_EQ(cookieAndStorage(a), QStringLiteral("login=taro|v"));
            first = a.session().browserPid();
        }
        // The first page had the new browser's own context: only the later ones have theirs,
        // each made ahead while the page before it worked.
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Target.createBrowserContext")), 1) << CommandTrace::all().toStdString();
        for (const char *name : {"b", "c"}) {
            Browser later(settings, Browser::Visibility::Hidden);
            EXPECT_EQ(later.session().browserPid(), first) << name;
            later.navigate(site.url("/page"));
            WaitForPage(later);
            EXPECT_EQ(cookieAndStorage(later), QStringLiteral("|null")) << name;
            later.session().execute(QStringLiteral("document.cookie = 'login=jiro; max-age=3600'; localStorage.setItem('k', 'w');"));
        }
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Target.createBrowserContext")), 3) << CommandTrace::all().toStdString();
        EXPECT_EQ(CommandTrace::count(QStringLiteral("Target.disposeBrowserContext")), 2) << CommandTrace::all().toStdString();
    }
    {
        Browser b(settings, Browser::Visibility::Hidden);
        EXPECT_EQ(b.session().browserPid(), first);
        b.navigate(site.url("/page"));
        WaitForPage(b);
        EXPECT_EQ(cookieAndStorage(b), QStringLiteral("|null"));
        ::kill(-first, SIGKILL);
    }
    {
        Browser c(settings, Browser::Visibility::Hidden);
        EXPECT_NE(c.session().browserPid(), first);
        c.navigate(site.url("/page"));
        WaitForPage(c);
        EXPECT_EQ(c.document().readyState(), QStringLiteral("complete"));
    }
    EXPECT_EQ(scope.started(), 2);
    EXPECT_EQ(ChromiumInstance::startedInProcess() - startedBefore, 2);
}

// QT_LOGGING_RULES="vellumar.cdp=true" traces each command, reply and event, never a
// script's arguments (a password typed into a field) nor an address's query.
TEST(BrowserLifecycle, TheProtocolTraceShowsCommandsAndEventsButNoValues)
{
    TempFolder folder;
    PageSite site;
    site.setPage("/login", "<html><body><form name=\"f\"><input name=\"pw\" type=\"password\"></form></body></html>");
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("vellumar.cdp=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (QLatin1String(context.category) == QLatin1String("vellumar.cdp"))
            lines << text;
    });
    {
        Browser b(testSettings(folder.path()), Browser::Visibility::Hidden);
        b.navigate(site.url("/login?token=querysecret"));
        WaitForPage(b);
        b.document().form(QStringLiteral("f")).element(QStringLiteral("pw")).setValue(QStringLiteral("pw-secret-123"));
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("vellumar.cdp=false"));
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("-> ")) && all.contains(QStringLiteral("Page.navigate"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Runtime.callFunctionOn"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("<- "))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("event Page.loadEventFired"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("pw-secret-123"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("querysecret"))) << all.toStdString();
}

// A Chromium that ends as it starts is told at once, with what to install, rather than
// after the minute a browser may take to come up.
TEST(BrowserLifecycle, AChromiumThatEndsAtOnceIsToldAtOnce)
{
    TempFolder folder;
    Settings settings = testSettings(folder.path());
    settings.chromiumPath = folder.writeScript(QStringLiteral("ending-chromium"),
                                               "#!/bin/sh\necho 'starting' >&2\necho 'Missing X server or $DISPLAY' >&2\nexit 3\n");
    QElapsedTimer timer;
    timer.start();
    const BrowserError e = errorOf<BrowserError>([&] { Browser b(settings, Browser::Visibility::Hidden); });
    EXPECT_TRUE(e.message().contains(QStringLiteral("ended as soon as it was started"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("apt install chromium"))) << e.message().toStdString();
    // What Chromium said last, on the detail line.
    EXPECT_TRUE(e.message().endsWith(QStringLiteral("Missing X server or $DISPLAY"))) << e.message().toStdString();
    EXPECT_LT(timer.elapsed(), 30000);
}

bool processRuns(qint64 pid)
{
    for (const ProcessEntry &p : ReadProcessTable())
        if (p.pid == pid)
            return p.state != 'Z' && p.state != 'X';
    return false;
}

// The other side of the next test: run as a program of its own, it starts a browser,
// writes Chromium's process id to the file named by VELLUMAR_HOLD_BROWSER and waits to be
// killed.
TEST(BrowserLifecycle, HoldsABrowserUntilKilled)
{
    const QString pidFile = qEnvironmentVariable("VELLUMAR_HOLD_BROWSER");
    if (pidFile.isEmpty())
        GTEST_SKIP() << "only run by ABrowserEndsWithTheProgram";
    TempFolder folder;
    Browser b(testSettings(folder.path()), Browser::Visibility::Hidden);
    QFile file(pidFile + QStringLiteral(".part"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(b.session().browserPid()));
    file.close();
    ASSERT_TRUE(file.rename(pidFile));
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

// A program that is killed cannot end its browser: Chromium then ends by itself, as its
// end of the pipe closes.
TEST(BrowserLifecycle, ABrowserEndsWithTheProgram)
{
    TempFolder folder;
    const QString pidFile = folder.file(QStringLiteral("chromium.pid"));
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLUMAR_HOLD_BROWSER"), pidFile);
    holder.setProcessEnvironment(env);
    holder.setProcessChannelMode(QProcess::ForwardedChannels);
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BrowserLifecycle.HoldsABrowserUntilKilled")});
    ASSERT_TRUE(holder.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(pidFile) && holder.state() == QProcess::Running && timer.elapsed() < 60000)
        QThread::msleep(20);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the holder wrote no process id";
    const qint64 chromium = file.readAll().toLongLong();
    ASSERT_GT(chromium, 0);
    EXPECT_TRUE(processRuns(chromium));
    holder.kill();
    holder.waitForFinished();
    timer.restart();
    while (processRuns(chromium) && timer.elapsed() < 30000)
        QThread::msleep(20);
    EXPECT_FALSE(processRuns(chromium)) << "Chromium outlived the program that started it";
    if (processRuns(chromium))
        ::kill(pid_t(chromium), SIGKILL);
}


} // namespace
