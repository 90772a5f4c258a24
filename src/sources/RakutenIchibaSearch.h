#pragma once
// The Rakuten block by Rakuten's current Ichiba item search (its new platform): when the
// block is wanted, GETs services/rakuten_ichiba_endpoint with the app's applicationId and
// accessKey, Origin and Referer set to ids/rakuten_app_url, and writes "\rakuten.txt" in
// the specified block form (ItemBlocks.h) from the JSON answer's Items; the answer goes
// to "\temp.txt", the access key masked. Calls of one process are at least
// services/rakuten_interval_ms apart (Rakuten allows one a second per app; the wait is
// stopped by a stop request). Returns whether the block was written in this run; no item
// (404, or none found) is an empty block. Throws NetworkError (InputError for missing
// credentials) with a message naming the setting to fix.
#include <QString>

namespace vellumar {

struct Environment;
struct Settings;

// typedId is the affiliate id the user typed; empty means ids/rakuten_affiliate_id (unless
// that is still the built-in one). keyword is the text as typed.
bool FetchRakutenIchibaItems(bool wanted, const QString &typedId, const QString &keyword, qint16 count,
                             const Environment &env);

// The request address for affiliateId (may be empty: none sent), keyword and hits.
QString rakutenIchibaSearchUrl(const QString &affiliateId, const QString &keyword, int hits, const Settings &settings);

} // namespace vellumar
