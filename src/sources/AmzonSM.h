#pragma once
// The Amazon item block: when the Amazon block is wanted (the editor's Check1), runs an item search for
// keyword (already percent-encoded as UTF-8), dumps the raw answer to "\xxx.txt" and
// writes four lines per item (image, title, creator) to "\amazon.txt". Returns whether
// the block was written in this run (false when it is not wanted).
#include <QString>

namespace vellumar {

struct Environment;

// typedTag is the associate tag the user typed; empty means the settings' default.
bool FetchAmazonItems(bool wanted, const QString &typedTag, const QString &keyword, const Environment &env);

// The query URL of the item search with the given associate tag.
QString amazonItemSearchUrl(const QString &associateTag, const QString &keyword, const Environment &env);

} // namespace vellumar
