#pragma once
// PublishDtiBlog: posts one article to a DTI blog through its web editor in a visible
// browser: logs in at the endpoint URL, opens the new-article editor, chooses the category
// (adding it when the list lacks it, then saving with what the editor shows), fills in
// title and body, saves and logs out. Writes the category list's markup to "\Site.txt".
#include "model/PostRequest.h"

namespace vellumar {

struct Environment;

// Throws BrowserError when a page lacks a form or element the editor is known to have.
void PublishDtiBlog(PostRequest &request, const Environment &env);

} // namespace vellumar
