#include "sources/AmzonSM.h"

#include "platform/Environment.h"
#include "platform/XmlDocument.h"
#include "sources/ItemBlocks.h"
#include "sources/ResponseDump.h"

#include <QCoreApplication>

namespace vellumar {
QString amazonItemSearchUrl(const QString &associateTag, const QString &keyword, const Environment &env)
{
    return env.settings.amazonEndpoint + QStringLiteral("?Service=AWSECommerceService")
        + QStringLiteral("&SubscriptionId=") + env.settings.amazonSubscriptionId
        + QStringLiteral("&AssociateTag=") + associateTag
        + QStringLiteral("&Version=2007-01-15") + QStringLiteral("&Operation=ItemSearch")
        + QStringLiteral("&ResponseGroup=Large") + QStringLiteral("&SearchIndex=Blended")
        + QStringLiteral("&ItemPage=1") + QStringLiteral("&Keywords=") + keyword
        + QStringLiteral("&ContentType=text/xml");
}

bool FetchAmazonItems(bool wanted, const QString &typed, const QString &keyword, const Environment &env)
{
    if (!wanted)
        return false;
    env.reportStep(QCoreApplication::translate("Progress", "Searching Amazon (E-Commerce Service)"));

    // An ordinary tag (letters, digits, "-") passes the encoding unchanged.
    const QString url = amazonItemSearchUrl(typedOr(typed, env.settings.amazonAssociateTag), keyword, env);

    const auto writeItem = [](const XmlNode &item, TextFileWriter &block) {
        const XmlNode artist = item.selectSingleNode(QStringLiteral("ItemAttributes/Artist"));
        writeAmazonItem({textAt(item, "DetailPageURL"), textAt(item, "MediumImage/URL"),
                         textAt(item, "ItemAttributes/Title"),
                         artist ? artist.text() : textAt(item, "ItemAttributes/Author")},
                        block);
    };
    // A block file that cannot be written fails the fetch; what was written stays.
    return fetchItemBlock(url, QStringLiteral("\\xxx.txt"), QStringLiteral("\\amazon.txt"), writeItem, env);
}

} // namespace vellumar
