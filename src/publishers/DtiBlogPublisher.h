#pragma once
// PublishDtiBlog: posts one article to a DTI blog through its web editor in a visible
// browser: logs in at the endpoint URL, opens the new-article editor, chooses the category
// (adding it when the list lacks it, then saving with what the editor shows), fills in
// title and body, saves and logs out. Writes the category list's markup to "\Site.txt".
// An endpoint URL that is not an http or https address, and a login page that would send
// the password over plain http to another computer (PlainHttpLogin.h), throw InputError
// before the browser is started or the password typed. Returns the note for under the
// completion message (none so far: its log-out is a command in the page).
#include "model/PostRequest.h"

#include <QString>

namespace vellumar {

struct Environment;

// Throws BrowserError when a page lacks a form or element the editor is known to have.
QString PublishDtiBlog(PostRequest &request, const Environment &env);

} // namespace vellumar
