#pragma once
// The block files' item forms, one writer per block, shared by every way of getting the
// block (the specified request and the current service write the same bytes for the same
// items). Plain values are HTML-escaped, links and image addresses attribute-escaped;
// blog-search excerpts are HTML and go in as received.
#include <QList>
#include <QString>

namespace vellumar {

struct Environment;
class TextFileWriter;

// One Rakuten item: five lines of "\rakuten.txt". price is the text written after
// "価格：" ("1200円", or empty when the item has none).
struct RakutenBlockItem {
    QString name, link, shopName, shopLink, price, image;
};
void writeRakutenItem(const RakutenBlockItem &item, TextFileWriter &block);

// One Amazon item: four lines of "\amazon.txt"; the last line holds note (the creator).
struct AmazonBlockItem {
    QString link, image, title, note;
};
void writeAmazonItem(const AmazonBlockItem &item, TextFileWriter &block);

// One blog-search entry: three lines of "\yahooblog.txt" and one line of "\yahoos.csv".
struct BlogBlockEntry {
    QString title, link, excerpt;
};

// Writes "\rakuten.txt", "\amazon.txt" (created or emptied) with every item. False when the
// file could not be written (what was written by then stays); a stop passes on.
bool writeRakutenBlock(const QList<RakutenBlockItem> &items, const Environment &env);
bool writeAmazonBlock(const QList<AmazonBlockItem> &items, const Environment &env);
// Writes "\yahoos.csv" and "\yahooblog.txt" (both created or emptied) with every entry.
bool writeBlogSearchBlock(const QList<BlogBlockEntry> &entries, const Environment &env);

} // namespace vellumar
