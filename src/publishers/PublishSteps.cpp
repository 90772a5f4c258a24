#include "publishers/PublishSteps.h"

#include "platform/Browser.h"
#include "platform/NetworkMessages.h"

#include <QCoreApplication>
#include <QStringList>

namespace vellumar {
namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(BrowserPublish)
};

QString stepName(PageStep step)
{
    switch (step) {
    case PageStep::OpenLoginPage:
        return Text::tr("opening the login page");
    case PageStep::Login:
        return Text::tr("logging in");
    case PageStep::ChooseBlog:
        return Text::tr("choosing the blog");
    case PageStep::OpenEditor:
        return Text::tr("opening the new-article page");
    case PageStep::Category:
        return Text::tr("choosing the category");
    case PageStep::Title:
        return Text::tr("entering the title");
    case PageStep::Body:
        return Text::tr("entering the body");
    case PageStep::Save:
        return Text::tr("saving the article");
    case PageStep::LogOut:
        return Text::tr("logging out");
    }
    return {};
}

} // namespace

PublishSteps::PublishSteps(QString service, bool loginPageFromUrl)
    : m_service(std::move(service)), m_loginPageFromUrl(loginPageFromUrl)
{
}

QString PublishSteps::headline() const { return Text::tr("Publishing to %1 failed.").arg(m_service); }

void PublishSteps::checkLogin(Browser &browser, const QString &passwordField)
{
    m_loginSubmitted = true;
    try {
        browser.document().all(passwordField);
        m_loginRefused = true;
    } catch (const BrowserError &) {
        m_loginRefused = false;
    }
}

void PublishSteps::fail(PageStep step, const BrowserError &error) const
{
    const auto [why, detail] = splitDetail(error.message());
    QStringList lines{Text::tr("It stopped at the step \"%1\".").arg(stepName(step)), why};
    if (step == PageStep::LogOut)
        lines << Text::tr("The article was saved; only the log-out did not work. Log out of %1 in a browser if "
                          "you share this computer.")
                     .arg(m_service);
    else if (step == PageStep::OpenLoginPage || (!m_loginSubmitted && m_loginPageFromUrl))
        lines << Text::tr("The address in \"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\" is probably not %1's admin login page.").arg(m_service)
              << Text::tr("Enter the address of %1's admin login page in \"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\". %1's pages may also "
                          "have changed.")
                     .arg(m_service);
    else if (m_loginRefused)
        lines << Text::tr("%1 refused the login: its login page was still shown after the ID and password were "
                          "sent.")
                     .arg(m_service)
              << Text::tr("Check the \"ID\" and \"PassWord\" boxes.");
    else
        lines << Text::tr("%1's pages have probably changed, so that this step no longer finds what it needs.")
                     .arg(m_service)
              << Text::tr("Check that you can post to %1 in a browser yourself.").arg(m_service);
    if (step == PageStep::Save)
        lines << Text::tr("Check on %1 whether the article was saved before you post it again.").arg(m_service);
    throw BrowserError(headline(), lines.join(QLatin1Char('\n')) + detail);
}

} // namespace vellumar
