#pragma once
// The page steps of a browser publish, told to the progress listener as
// "<service>: <step> (n/8)", and what a stop must say once the article has been
// submitted: that it may have been posted, then that it has been. A BrowserError raised
// in a step is raised again headed "<service> への投稿に失敗しました。", naming the step,
// the browser's finding, and the likely cause with its remedy: the address is not the
// service's login page, the service refused the login (its login page still shown after
// the submit), or the service's page has changed; the browser's own text goes last.
#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <QString>
#include <memory>
#include <optional>

namespace vellumar {

struct Environment;
class Browser;

enum class PageStep { StartBrowser = 1, Login, Category, Title, Body, Save, LogOut, EndPause };

class PageSteps {
public:
    // service: the name the user knows, marked with QT_TRANSLATE_NOOP("Progress", ...)
    // ("FC2", "DTI blog"); translated here.
    PageSteps(const Environment &env, const char *service);

    // Whether the first address of a publish must load (the service's login page) or may
    // fail to (an address only opened before the service's own login page).
    enum class Opening { MustLoad, MayFail };
    // The head of every browser publish: starts the browser (step StartBrowser), then
    // opens address in it (step Login begins), shows it and waits for its page. Throws
    // BrowserError as Browser does.
    std::unique_ptr<Browser> startAndOpen(const QString &address, Opening opening = Opening::MustLoad);
    // The tail, once the log-out has run: the browser quits, then the end pause (step
    // EndPause, pauses/end_ms).
    void quitAndPause(Browser &browser);

    // Reports step. From Save on, a stop says the article may have been posted.
    void begin(PageStep step);
    // The save page has loaded: a stop from now on says the article was posted.
    void saved();

    // Called once the login's submit has loaded its page: the login counts as refused when
    // the field passwordField is still on the page. Never throws.
    void loginSubmitted(Browser &browser, const QString &passwordField);
    // The address typed into 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 has loaded; the login page that follows is the
    // service's own (Seesaa).
    void typedAddressOpened() { m_typedAddressOpened = true; }

    // The log-out after the article was saved (the step LogOut): a BrowserError raised in
    // logOut (its page did not load) does not fail the publish, since the article is
    // posted. Returns the note for under the completion message, or the empty text.
    template <typename LogOut>
    QString logOut(LogOut &&logOut)
    {
        begin(PageStep::LogOut);
        try {
            logOut();
            return {};
        } catch (const BrowserError &e) {
            return logOutNotice(e);
        }
    }
    QString logOutNotice(const BrowserError &error) const;

    // Runs publish; a BrowserError raised in it is raised again as told above.
    template <typename Publish>
    void explainFailures(Publish &&publish)
    {
        try {
            publish();
        } catch (const BrowserError &e) {
            fail(e);
        }
    }
    // Raises error again as told above, carrying what the save step left (BlogOutcome).
    [[noreturn]] void fail(const BrowserError &error) const;
    // "<service> への投稿に失敗しました。"
    QString headline() const;

    static constexpr int kCount = 8;

private:
    void tell(const BlogOutcome &outcome);

    const Environment &m_env;
    QString m_service;
    PageStep m_current = PageStep::StartBrowser;
    StopNote m_posted;
    std::optional<BlogOutcome> m_done; // what m_posted tells, for a failure to carry too
    bool m_typedAddressOpened = false;
    bool m_loginSubmitted = false;
    bool m_loginRefused = false;
};

} // namespace vellumar
