#include "sources/rakutenSM.h"

#include "platform/Environment.h"
#include "platform/XmlDocument.h"
#include "sources/ItemBlocks.h"
#include "sources/ResponseDump.h"

#include <QCoreApplication>

namespace vellumar {
QString rakutenItemSearchUrl(const QString &affiliateId, const QString &keyword, qint16 count, const Environment &env)
{
    return env.settings.rakutenEndpoint + QStringLiteral("?developerId=") + env.settings.rakutenDeveloperId
        + QStringLiteral("&operation=ItemSearch") + QStringLiteral("&version=2007-10-25")
        + QStringLiteral("&hits=") + QString::number(count) + QStringLiteral("&keyword=") + keyword
        + QStringLiteral("&sort=%2BitemPrice") + QStringLiteral("&affiliateId=") + affiliateId;
}

bool FetchRakutenItems(bool wanted, const QString &typed, const QString &keyword, qint16 count,
                       const Environment &env)
{
    if (!wanted)
        return false;
    env.reportStep(QCoreApplication::translate("Progress", "Searching Rakuten (Web Service 1.11)"));

    // An ordinary id (hexadecimal digits and points) passes the encoding unchanged.
    const QString url = rakutenItemSearchUrl(typedOr(typed, env.settings.rakutenAffiliateId), keyword, count, env);

    const auto writeItem = [](const XmlNode &item, TextFileWriter &block) {
        const XmlNode priceNode = item.selectSingleNode(QStringLiteral("itemPrice"));
        writeRakutenItem({textAt(item, "itemName"), textAt(item, "affiliateUrl"), textAt(item, "shopName"),
                          textAt(item, "shopUrl"), priceNode ? priceNode.text() + QStringLiteral("円") : QString(),
                          textAt(item, "mediumImageUrl")},
                         block);
    };
    // A block file that cannot be written fails the fetch; what was written stays.
    return fetchItemBlock(url, QStringLiteral("\\temp.txt"), QStringLiteral("\\rakuten.txt"), writeItem, env);
}

} // namespace vellumar
