#pragma once
// The feed digest: reads an RSS or RDF feed and writes an HTML digest of its entries,
// the last entry first, followed by a link to the feed's site, into "\temp.txt".
// Before that it requests the configured RDF feed (settings.feedPingUrl; skipped when
// empty), whose answer is not used. Returns true only when the whole digest was written.
#include <QString>

namespace vellumar {

struct Environment;

bool FetchFeedDigest(const QString &feedAddress, const Environment &env);

} // namespace vellumar
