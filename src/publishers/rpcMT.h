#pragma once
// The WordPress XML-RPC publisher. PublishWordPress posts a draft (metaWeblog.newPost),
// reads the category list (mt.getCategoryList), files the post under the chosen category
// (mt.setPostCategories) and publishes it (mt.publishPost), all on one HttpRequest; it
// writes the dump "\xxx.txt". With post options: a featured image is uploaded first
// (wp.uploadFile) and set as wp_post_thumbnail, the tags go as mt_keywords, a scheduled
// post carries its dateCreated (in UTC) and a draft is not published.
// The request texts it shares with the category list are in XmlRpcText.h.
#include "model/PostRequest.h"
#include "platform/PasswordProtection.h"
#include "publishers/XmlRpcText.h"

#include <QString>

namespace vellumar {

struct Environment;

// Publishes the article; with request.resumePostId set it goes on with that draft (the
// steps after the draft) instead of making one. Returns the notices for the user, one a
// line, else an empty text: a post published without a category (empty or unknown
// category), a draft or a scheduled post with its id, and what the title and the body
// lost to XML (see sendXmlRpc). A category listed without an id stops the publish at
// step 2. Throws InputError before any request when an option cannot be used (an image
// of the wrong type or size, a scheduled time not ahead), PublishError naming the step
// that failed and the blog's fault string (and that a draft was left when the draft had
// been made), NetworkError when a request cannot be made. Writes "\xxx.txt".
// postId, when given, receives the id of the post once it has been published.
QString PublishWordPress(const PostRequest &request, const Environment &env, QString *postId = nullptr);

} // namespace vellumar
