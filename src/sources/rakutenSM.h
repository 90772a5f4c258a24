#pragma once
// The Rakuten item block: when the Rakuten box (Check3) is ticked, asks the item search
// for count items matching keyword (already percent-encoded as UTF-8), cheapest first,
// dumps the raw answer to "\temp.txt" and writes five lines per item (a small table of
// image, name, price and shop) to "\rakuten.txt". Returns whether the block was written
// in this run (false when the box is clear).
#include <QString>

namespace vellumar {

struct Environment;
class EditorFields;

bool FetchRakutenItems(const Environment &env, const EditorFields &fields, const QString &keyword, qint16 count);

// The query URL of the item search with the given affiliate id.
QString rakutenItemSearchUrl(const Environment &env, const QString &affiliateId, const QString &keyword, qint16 count);

} // namespace vellumar
