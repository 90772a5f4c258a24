#pragma once
// The WordPress category list: FetchCategoryList asks the blog (mt.getCategoryList) for
// its categories and writes their names, one a line in the blog's order, to
// "\catelist.txt"; RefreshCategoryList is the category button's work: it fetches the list
// and refills Combo1's drop-down list from that file.
#include <QString>

namespace vellumar {

class EditorFields;
struct Environment;

// Takes the seven PostRequest texts and the method-name slot; uses the user id, the
// password and the endpoint URL. A fault answer (a refused login) leaves "\catelist.txt"
// empty and throws PublishError with the blog's fault string; a request that cannot be
// made, or an HTTP error status, throws NetworkError before the file is touched.
void FetchCategoryList(const QString &userId, const QString &password, const QString &blogName,
                       const QString &endpointUrl, const QString &category, const QString &title,
                       const QString &body, QString &methodName, const Environment &env);

// Reads id, pass, bname, url, catego, title and note, fetches the list and refills
// Combo1 from "\catelist.txt". When the request cannot be made Combo1 keeps its items;
// after a fault answer it has none, and the PublishError is passed on.
void RefreshCategoryList(EditorFields &fields, const Environment &env);

} // namespace vellumar
