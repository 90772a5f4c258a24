#pragma once
// The Amazon item block: when the Amazon box (Check1) is ticked, runs an item search for
// keyword (already percent-encoded as UTF-8), dumps the raw answer to "\xxx.txt" and
// writes four lines per item (image, title, creator) to "\amazon.txt". Returns whether
// the block was written in this run (false when the box is clear).
#include <QString>

namespace vellumar {

struct Environment;
class EditorFields;

bool FetchAmazonItems(const Environment &env, const EditorFields &fields, const QString &keyword);

// The query URL of the item search with the given associate tag.
QString amazonItemSearchUrl(const Environment &env, const QString &associateTag, const QString &keyword);

} // namespace vellumar
