#pragma once
// PublishFc2: posts one article to an FC2 blog through its web editor in a visible
// browser: logs in at the endpoint URL, chooses the category (adding it in the editor when
// the blog lacks it), fills in title and body, saves and logs out. Writes no working file.
#include "model/PostRequest.h"

namespace vellumar {

struct Environment;

// Throws BrowserError when a page lacks a form or element the editor is known to have.
void PublishFc2(PostRequest &request, const Environment &env);

} // namespace vellumar
