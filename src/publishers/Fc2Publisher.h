#pragma once
// PublishFc2: posts one article to an FC2 blog through its web editor in a visible
// browser: logs in at the endpoint URL, chooses the category (adding it in the editor when
// the blog lacks it), fills in title and body, saves and logs out. Writes no working file.
// An endpoint URL that is not an http or https address, and a login page that would send
// the password over plain http to another computer (PlainHttpLogin.h), throw InputError
// before the browser is started or the password typed. A log-out page that does not load
// after the save fails nothing: the returned note (else the empty text) says so, for
// under the completion message.
#include "model/PostRequest.h"

#include <QString>

namespace vellumar {

struct Environment;

// Throws BrowserError when a page lacks a form or element the editor is known to have.
QString PublishFc2(PostRequest &request, const Environment &env);

} // namespace vellumar
