#include "sources/ItemBlocks.h"

#include "platform/Environment.h"
#include "platform/MarkupEscape.h"
#include "sources/BlockMarkup.h"
#include "sources/ResponseDump.h"

namespace vellumar {

void writeRakutenItem(const RakutenBlockItem &item, TextFileWriter &block)
{
    block.writeLine(QStringLiteral("<p><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">"));
    block.writeLine(imageLink(item.link, item.image) + QStringLiteral("<td><td valign=\"top\">"));
    block.writeLine(QStringLiteral("<p>") + smallLink(item.link, escapeText(item.name)) + QStringLiteral("</p>"));
    block.writeLine(QStringLiteral("<p>価格：") + escapeText(item.price) + QStringLiteral("</p>"));
    block.writeLine(QStringLiteral("<p>ショップ：") + smallLink(item.shopLink, escapeText(item.shopName))
                    + QStringLiteral("</br></p></td></tr></table></p>"));
}

void writeAmazonItem(const AmazonBlockItem &item, TextFileWriter &block)
{
    block.writeLine(QStringLiteral("<p>"));
    block.writeLine(imageLink(item.link, item.image) + QStringLiteral("<br>"));
    block.writeLine(smallLink(item.link, escapeText(item.title)) + QStringLiteral("</p>"));
    block.writeLine(escapeText(item.note) + QStringLiteral("</p>"));
}

namespace {

template <typename Item>
bool writeItems(const QString &name, const QList<Item> &items, void (*writeItem)(const Item &, TextFileWriter &),
                const Environment &env)
{
    return writeBlockFiles([&] {
        TextFileWriter block = env.folder.openForOutput(name);
        for (const Item &item : items)
            writeItem(item, block);
        block.close();
    });
}

} // namespace

bool writeRakutenBlock(const QList<RakutenBlockItem> &items, const Environment &env)
{
    return writeItems(QStringLiteral("\\rakuten.txt"), items, &writeRakutenItem, env);
}

bool writeAmazonBlock(const QList<AmazonBlockItem> &items, const Environment &env)
{
    return writeItems(QStringLiteral("\\amazon.txt"), items, &writeAmazonItem, env);
}

bool writeBlogSearchBlock(const QList<BlogBlockEntry> &entries, const Environment &env)
{
    return writeBlockFiles([&] {
        TextFileWriter csv = env.folder.openForOutput(QStringLiteral("\\yahoos.csv"));
        TextFileWriter block = env.folder.openForOutput(QStringLiteral("\\yahooblog.txt"));
        for (const BlogBlockEntry &entry : entries) {
            const QString linkedTitle = smallLink(entry.link, escapeText(entry.title));
            const QString doublyLinkedTitle = smallLink(entry.link, linkedTitle) + QStringLiteral("</p>");
            block.writeLine(QStringLiteral("<p>"));
            block.writeLine(entry.excerpt + QStringLiteral("<br>"));
            block.writeLine(linkedTitle + QStringLiteral("</p>"));
            csv.writeLine(QLatin1Char(',') + linkedTitle + QLatin1Char(',') + entry.excerpt + QLatin1Char(',')
                          + entry.link + QLatin1Char(',') + doublyLinkedTitle);
        }
        block.close();
        csv.close();
    });
}

} // namespace vellumar
