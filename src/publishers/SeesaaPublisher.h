#pragma once
// PublishSeesaa: posts one article to one blog of a Seesaa account in a visible browser:
// logs in on the account service, picks the blog named in the request among the account's
// blogs, chooses the category (creating it when the blog lacks it), fills in title and
// body, submits, pauses and logs out. Writes the account's blog list to "\Site.txt".
// The typed endpoint URL is only opened first: when it does not load, the publish goes on
// to the login page.
// An endpoint URL that is not an http or https address, and a login page that would send
// the password over plain http to another computer (PlainHttpLogin.h), throw InputError
// before the browser is started or the password typed. A log-out page that does not load
// after the save fails nothing: the returned note (else the empty text) says so, for
// under the completion message.
#include "model/PostRequest.h"

#include <QString>

namespace vellumar {

struct Environment;

// Throws PublishError, before anything is posted, when the account has no blog of that
// name; BrowserError when a page lacks a form or element the service is known to have.
QString PublishSeesaa(PostRequest &request, const Environment &env);

// The position (from 0) of the blog whose title is blogName in the serialised option list
// of "blog_id", options separated by "</OPTION> "; -1 when no option's title is blogName.
int FindSeesaaBlogIndex(const QString &blogList, const QString &blogName);

} // namespace vellumar
