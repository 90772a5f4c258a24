#pragma once
// A login password goes over plain http only to this computer (localhost, 127.x.x.x,
// ::1), unless the setting network/allow_plain_http_login lets it go to any host (for a
// blog without https). Checked before the password is sent: by XML-RPC before its first
// request, by a browser publisher once its login page has loaded and before the password
// is typed into it.
#include <QString>

namespace vellumar {

struct Settings;
class Browser;
class Form;

// Throws InputError headed headline, naming the host and the setting, when address is a
// plain http address of another computer and the setting does not allow it.
void RefusePlainHttpLogin(const QString &address, const Settings &settings, const QString &headline);

// The same for a login page in the browser: for the page itself (its script sees what is
// typed into it) and for the address its login form sends to (the form's action, taken
// against the page's address).
void RefusePlainHttpLoginForm(Browser &browser, const Form &login, const Settings &settings,
                              const QString &headline);

} // namespace vellumar
