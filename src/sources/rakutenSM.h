#pragma once
// The Rakuten item block: when the Rakuten block is wanted (the editor's Check3), asks the item search
// for count items matching keyword (already percent-encoded as UTF-8), cheapest first,
// dumps the raw answer to "\temp.txt" and writes five lines per item (a small table of
// image, name, price and shop) to "\rakuten.txt". Returns whether the block was written
// in this run (false when it is not wanted).
#include <QString>

namespace vellumar {

struct Environment;

// typedId is the affiliate id the user typed; empty means the settings' default.
bool FetchRakutenItems(bool wanted, const QString &typedId, const QString &keyword, qint16 count,
                       const Environment &env);

// The query URL of the item search with the given affiliate id.
QString rakutenItemSearchUrl(const QString &affiliateId, const QString &keyword, qint16 count, const Environment &env);

} // namespace vellumar
