#pragma once
// The WordPress category list: FetchCategoryList asks the blog (mt.getCategoryList) for
// its categories and writes their names, one a line in the blog's order, to
// "\catelist.txt".
#include <QString>

namespace vellumar {

struct Environment;
struct PostRequest;

// Uses the request's user id, password and endpoint URL. A fault answer (a refused
// login) leaves "\catelist.txt" empty and throws PublishError with the blog's fault
// string; a request that cannot be made, or an HTTP error status, throws NetworkError
// before the file is touched.
void FetchCategoryList(const PostRequest &request, const Environment &env);

} // namespace vellumar
