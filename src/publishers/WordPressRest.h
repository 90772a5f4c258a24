#pragma once
// WordPress over its REST API, for an endpoint url holding "/wp-json", with the user id and
// an application password (Basic authentication; https, or plain http to this computer).
// PublishWordPressRest finds the category by its whole name (GET wp/v2/categories with
// search, every page) and posts the article (POST wp/v2/posts, status publish); it writes
// the requests and answers, Authorization masked, to "\xxx.txt".
// FetchRestCategoryList writes every category name (every page) to "\catelist.txt".
#include <QString>

namespace vellumar {

struct Environment;
struct PostRequest;

// Publishes the article: the body without the composer's CDATA wrapper. Returns a notice
// for the user when the post was published without a category (none chosen, or none of
// that name), else an empty text. Throws InputError before any request (address,
// unencrypted password, empty boxes), PublishError naming the step and the blog's error
// code and message, NetworkError when a request cannot be made. postId, when given,
// receives the id of the post once it has been published.
QString PublishWordPressRest(const PostRequest &request, const Environment &env, QString *postId = nullptr);

// Writes the blog's category names, in the blog's order and with "&" as typed, one a
// line to "\catelist.txt". On any error the file is left as it was. Throws as above.
void FetchRestCategoryList(const PostRequest &request, const Environment &env);

// The article as the REST API takes it: the body without the "<![CDATA[" ... "]]>"
// wrapper the composer puts around it for XML-RPC.
QString restArticleContent(const QString &body);

} // namespace vellumar
