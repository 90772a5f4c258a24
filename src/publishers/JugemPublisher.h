#pragma once
// PublishJugem: posts one article to a JUGEM blog through its web administration pages
// in a visible browser: logs in at the endpoint URL (form "login_form"), opens
// "?mode=entry" under the location shown after the login, chooses the category, fills
// in and submits "form1", opens "?mode=logout", quits the browser and pauses
// (settings pauses/end_ms). Writes the entry page's body markup to "\bbb.txt" (a markup
// dump) and reads it back to find the category. Throws BrowserError when a page lacks a
// form or field named here.
// An endpoint URL that is not an http or https address, and a login page that would send
// the password over plain http to another computer (PlainHttpLogin.h), throw InputError
// before the browser is started or the password typed. A log-out page that does not load
// after the save fails nothing: the returned note (else the empty text) says so, for
// under the completion message.
#include "model/PostRequest.h"

#include <QString>
#include <optional>

namespace vellumar {

struct Environment;

QString PublishJugem(PostRequest &request, const Environment &env);

// The category's option value in the dump's lines: the option whose whole text is the
// category (as typed) and whose start tag begins "<OPTION label=" + the category without
// its outer blanks + " value="; a later matching line wins. std::nullopt when none.
std::optional<QString> FindJugemCategoryValue(const QStringList &dumpLines, const QString &category);

} // namespace vellumar
