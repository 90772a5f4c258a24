#pragma once
// The Amazon block by Amazon's Creators API: when the block is wanted, gets a token
// (AmazonCreatorsToken.h), POSTs /catalog/v1/searchItems to
// services/amazon_creators_endpoint for services/amazon_marketplace and writes
// "\amazon.txt" in the specified block form (ItemBlocks.h; the price on the creator's
// line) from searchResult.items; the answer goes to "\xxx.txt", token and secret masked.
// Returns whether the block was written in this run. Throws InputError (no credential,
// no associate tag) or NetworkError with a message naming what to fix.
#include <QByteArray>
#include <QString>

namespace vellumar {

struct Environment;
struct Settings;

// typedTag is the associate tag the user typed; empty means ids/amazon_associate_tag
// (unless that is still the built-in one). keyword is the text as typed; count the
// 取込数 (clamped to 1-10).
bool FetchAmazonCreatorsItems(bool wanted, const QString &typedTag, const QString &keyword, qint16 count,
                              const Environment &env);

// The JSON body of searchItems.
QByteArray amazonSearchItemsBody(const QString &partnerTag, const QString &keyword, int itemCount);

} // namespace vellumar
