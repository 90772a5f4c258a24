#include "publishers/PlainHttpLogin.h"

#include "platform/browser/Browser.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "platform/WebAddress.h"

#include <QCoreApplication>
#include <QUrl>

namespace vellumar {

void RefusePlainHttpLogin(const QString &address, const Settings &settings, const QString &headline)
{
    if (settings.allowPlainHttpLogin)
        return;
    const QUrl url(address.trimmed());
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || isLoopbackHost(url.host()))
        return;
    throw InputError(headline,
                     QCoreApplication::translate("PlainHttpLogin", "The password would travel unencrypted over plain http to %1.")
                             .arg(url.host())
                         + QLatin1Char('\n')
                         + QCoreApplication::translate("PlainHttpLogin", "Use the blog's https address. If the blog has no https, "
                                                                         "set network/allow_plain_http_login=true in the settings "
                                                                         "(vellumar.ini) to send it anyway.")
                         + QLatin1Char('\n')
                         + QCoreApplication::translate("PlainHttpLogin", "The ID and the password were not sent."));
}

void RefusePlainHttpLoginForm(Browser &browser, const Form &login, const Settings &settings, const QString &headline)
{
    if (settings.allowPlainHttpLogin)
        return;
    const QString page = browser.locationUrl();
    RefusePlainHttpLogin(page, settings, headline);
    const QString action = login.asElement().attribute(QStringLiteral("action")).trimmed();
    RefusePlainHttpLogin(QUrl(page).resolved(QUrl(action)).toString(), settings, headline);
}

} // namespace vellumar
