#include "publishers/PageSteps.h"

#include "platform/Environment.h"

#include <QCoreApplication>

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

} // namespace

PageSteps::PageSteps(const Environment &env, const char *service)
    : m_env(env), m_service(QCoreApplication::translate("Progress", service))
{
}

void PageSteps::begin(PageStep step)
{
    m_current = step;
    if (step == PageStep::Save)
        m_posted.set(QCoreApplication::translate("Progress", "The article may already have been posted to %1: "
                                                             "look at the blog before posting it again.")
                         .arg(m_service));
    m_env.reportStep(stepText(step).arg(m_service), int(step), kCount);
}

void PageSteps::saved()
{
    m_posted.set(QCoreApplication::translate("Progress", "The article has been posted to %1.").arg(m_service));
}

} // namespace vellumar
