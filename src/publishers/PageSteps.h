#pragma once
// The page steps of a browser publish, told to the progress listener as
// "<service>: <step> (n/8)", and what a stop must say once the article has been
// submitted: that it may have been posted, then that it has been.
#include "platform/RunControl.h"

#include <QString>

namespace vellumar {

struct Environment;

enum class PageStep { StartBrowser = 1, Login, Category, Title, Body, Save, LogOut, EndPause };

class PageSteps {
public:
    // service: the name the user knows, marked with QT_TRANSLATE_NOOP("Progress", ...)
    // ("FC2", "DTI blog"); translated here.
    PageSteps(const Environment &env, const char *service);

    // Reports step. From Save on, a stop says the article may have been posted.
    void begin(PageStep step);
    // The save page has loaded: a stop from now on says the article was posted.
    void saved();

    PageStep current() const { return m_current; }
    const QString &service() const { return m_service; }

    static constexpr int kCount = 8;

private:
    const Environment &m_env;
    QString m_service;
    PageStep m_current = PageStep::StartBrowser;
    StopNote m_posted;
};

} // namespace vellumar
