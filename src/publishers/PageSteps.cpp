#include "publishers/PageSteps.h"

#include "platform/browser/Browser.h"
#include "platform/browser/DevToolsPipe.h"
#include "platform/Environment.h"
#include "platform/http/NetworkMessages.h"

#include <QCoreApplication>
#include <QStringList>

namespace vellumar {
namespace {

QString stepText(PageStep step)
{
    switch (step) {
    case PageStep::StartBrowser: return QCoreApplication::translate("Progress", "%1: starting the browser");
    case PageStep::Login: return QCoreApplication::translate("Progress", "%1: logging in");
    case PageStep::Category: return QCoreApplication::translate("Progress", "%1: choosing the category");
    case PageStep::Title: return QCoreApplication::translate("Progress", "%1: entering the title");
    case PageStep::Body: return QCoreApplication::translate("Progress", "%1: entering the body");
    case PageStep::Save: return QCoreApplication::translate("Progress", "%1: saving the article");
    case PageStep::LogOut: return QCoreApplication::translate("Progress", "%1: logging out");
    case PageStep::EndPause: return QCoreApplication::translate("Progress", "%1: waiting before the end");
    }
    return QStringLiteral("%1");
}

// The context of the browser publishers' failures.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(BrowserPublish)
};

QString stepName(PageStep step)
{
    switch (step) {
    case PageStep::StartBrowser: return Text::tr("starting the browser");
    case PageStep::Login: return Text::tr("logging in");
    case PageStep::Category: return Text::tr("choosing the category");
    case PageStep::Title: return Text::tr("entering the title");
    case PageStep::Body: return Text::tr("entering the body");
    case PageStep::Save: return Text::tr("saving the article");
    case PageStep::LogOut: return Text::tr("logging out");
    case PageStep::EndPause: return Text::tr("waiting before the end");
    }
    return {};
}

} // namespace

PageSteps::PageSteps(const Environment &env, const char *service)
    : m_env(env), m_service(QCoreApplication::translate("Progress", service))
{
}

std::unique_ptr<Browser> PageSteps::startAndOpen(const QString &address, Opening opening)
{
    begin(PageStep::StartBrowser);
    auto browser = std::make_unique<Browser>(m_env.settings, Browser::Visibility::Visible, address);
    begin(PageStep::Login);
    try {
        browser->navigate(address);
    } catch (const BrowserError &) {
        if (opening == Opening::MustLoad)
            throw;
    }
    browser->setVisible(true);
    WaitForPage(*browser);
    return browser;
}

void PageSteps::quitAndPause(Browser &browser)
{
    browser.quit();
    begin(PageStep::EndPause);
    PauseMs(m_env.settings.endPauseMs);
}

void PageSteps::begin(PageStep step)
{
    m_current = step;
    if (step == PageStep::Save)
        tell(BlogOutcome{BlogOutcome::Kind::MaybePosted, {},
                         QCoreApplication::translate("Progress", "The article may already have been posted to %1: "
                                                                 "look at the blog before posting it again.")
                             .arg(m_service)});
    m_env.reportStep(stepText(step).arg(m_service), int(step), kCount);
}

void PageSteps::tell(const BlogOutcome &outcome)
{
    m_done = outcome;
    m_posted.set(outcome);
}

void PageSteps::saved()
{
    tell(BlogOutcome{BlogOutcome::Kind::Posted, {},
                     QCoreApplication::translate("Progress", "The article has been posted to %1.").arg(m_service)});
}

} // namespace vellumar

namespace vellumar {

QString PageSteps::headline() const { return Text::tr("Publishing to %1 failed.").arg(m_service); }

void PageSteps::loginSubmitted(Browser &browser, const QString &passwordField)
{
    m_loginSubmitted = true;
    try {
        browser.document().all(passwordField);
        m_loginRefused = true;
    } catch (const BrowserError &) {
        m_loginRefused = false;
    }
}

QString PageSteps::logOutNotice(const BrowserError &error) const
{
    return Text::tr("The log-out page of %1 did not load: %2").arg(m_service, splitDetail(error.message()).first)
        + QLatin1Char('\n')
        + Text::tr("Log out of %1 in a browser if you share this computer.").arg(m_service);
}

void PageSteps::fail(const BrowserError &error) const
{
    const auto [why, detail] = splitDetail(error.message());
    QStringList lines{Text::tr("It stopped at the step \"%1\".").arg(stepName(m_current)), why};
    if (m_current == PageStep::StartBrowser) {
        // The browser's own message says what to install.
    } else if (m_current == PageStep::LogOut || m_current == PageStep::EndPause) {
        lines << Text::tr("The article was saved; only the log-out did not work. Log out of %1 in a browser if "
                          "you share this computer.")
                     .arg(m_service);
    } else if (m_current == PageStep::Login && !m_loginSubmitted && !m_typedAddressOpened) {
        lines << Text::tr("The address in \"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\" is probably not %1's admin login page.").arg(m_service)
              << Text::tr("Enter the address of %1's admin login page in \"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\". %1's pages may also "
                          "have changed.")
                     .arg(m_service);
    } else if (dynamic_cast<const BrowserEnded *>(&error)) {
        // A crash of the browser says nothing about the service's pages.
        lines << Text::tr("The browser ended while it was working (it may have crashed or run out of memory).")
              << Text::tr("Post again; if it happens again, start the program from a terminal with "
                          "QT_LOGGING_RULES=\"vellumar.cdp=true\" and keep what it prints.");
        if (m_current == PageStep::Save)
            lines << Text::tr("Check on %1 whether the article was saved before you post it again.").arg(m_service);
    } else if (m_loginRefused) {
        lines << Text::tr("%1 refused the login: its login page was still shown after the ID and password were "
                          "sent.")
                     .arg(m_service)
              << Text::tr("Check the \"ID\" and \"PassWord\" boxes.");
    } else {
        lines << Text::tr("%1's pages have probably changed, so that this step no longer finds what it needs.")
                     .arg(m_service)
              << Text::tr("Check that you can post to %1 in a browser yourself.").arg(m_service);
        if (m_current == PageStep::Save)
            lines << Text::tr("Check on %1 whether the article was saved before you post it again.").arg(m_service);
    }
    BrowserError failure(headline(), lines.join(QLatin1Char('\n')) + detail);
    if (m_done)
        failure.addDone(*m_done); // saved, or maybe saved: not to be posted again unasked
    throw failure;
}

} // namespace vellumar
