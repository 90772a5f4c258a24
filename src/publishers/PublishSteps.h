#pragma once
// How a browser publisher tells its user which page step failed and what to do. Each
// step runs through run(); a BrowserError raised inside it is raised again as a
// BrowserError headed "<service> への投稿に失敗しました。", naming the step and the likely
// cause with its remedy: the address is not the service's login page, the service refused
// the login (its login page still shown after the submit), or the service's page has
// changed. The browser's own text goes on a last "詳細:" line.
#include "platform/Errors.h"

#include <QString>

namespace vellumar {

class Browser;

enum class PageStep { OpenLoginPage, Login, ChooseBlog, OpenEditor, Category, Title, Body, Save, LogOut };

class PublishSteps {
public:
    // service: its usual name ("FC2"). loginPageFromUrl: whether the login page is the
    // address typed into 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 (else the service's own, from the settings; the
    // typed address is still the one PageStep::OpenLoginPage opens).
    PublishSteps(QString service, bool loginPageFromUrl);

    template <typename Work>
    void run(PageStep step, Work &&work)
    {
        try {
            work();
        } catch (const BrowserError &e) {
            fail(step, e);
        }
    }

    // Called after the login's submit has loaded its page: the login counts as refused
    // when the field passwordField is still on the page. Never throws.
    void checkLogin(Browser &browser, const QString &passwordField);

    // The headline of this service's failures.
    QString headline() const;

private:
    [[noreturn]] void fail(PageStep step, const BrowserError &error) const;

    QString m_service;
    bool m_loginPageFromUrl;
    bool m_loginSubmitted = false;
    bool m_loginRefused = false;
};

} // namespace vellumar
