#pragma once
// PublishSeesaa: posts one article to one blog of a Seesaa account in a visible browser:
// logs in on the account service, picks the blog named in the request among the account's
// blogs, chooses the category (creating it when the blog lacks it), fills in title and
// body, submits, pauses and logs out. Writes the account's blog list to "\Site.txt".
#include "model/PostRequest.h"

#include <QString>

namespace vellumar {

struct Environment;

// Throws PublishError, before anything is posted, when the account has no blog of that
// name; BrowserError when a page lacks a form or element the service is known to have.
void PublishSeesaa(PostRequest &request, const Environment &env);

// The position (from 0) of the blog whose title is blogName in the serialised option list
// of "blog_id", options separated by "</OPTION> "; -1 when no option's title is blogName.
int FindSeesaaBlogIndex(const QString &blogList, const QString &blogName);

} // namespace vellumar
