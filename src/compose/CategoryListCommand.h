#pragma once
// The category button's work: fetches the WordPress category list (over the REST API for
// an address holding "/wp-json", else over XML-RPC) and refills Combo1's drop-down list
// from "\catelist.txt".
namespace vellumar {

class EditorFields;
struct Environment;

// Reads id, pass, bname, url (trimmed), catego, title and note; an empty url or id box
// throws InputError before anything is fetched. Fetches the list and refills
// Combo1 from "\catelist.txt". When the request cannot be made Combo1 keeps its items;
// after an XML-RPC fault answer it has none, and the PublishError is passed on; after
// any REST error it keeps its items. A sealed password in the box is never sent
// (InputError, nothing changed).
void RefreshCategoryList(EditorFields &fields, const Environment &env);

} // namespace vellumar
