#include "sources/AmzonSM.h"

#include "platform/Environment.h"
#include "platform/MarkupEscape.h"
#include "platform/XmlDocument.h"
#include "sources/BlockMarkup.h"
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
    env.reportStep(QCoreApplication::translate("Progress", "Searching Amazon items"));

    // An ordinary tag (letters, digits, "-") passes the encoding unchanged.
    const QString url = amazonItemSearchUrl(typedOr(typed, env.settings.amazonAssociateTag), keyword, env);

    const auto writeItem = [](const XmlNode &item, TextFileWriter &block) {
        const QString title = textAt(item, "ItemAttributes/Title");
        const QString link = textAt(item, "DetailPageURL");
        const XmlNode artist = item.selectSingleNode(QStringLiteral("ItemAttributes/Artist"));
        const QString creator = artist ? artist.text() : textAt(item, "ItemAttributes/Author");
        const QString image = textAt(item, "MediumImage/URL");

        block.writeLine(QStringLiteral("<p>"));
        block.writeLine(imageLink(link, image) + QStringLiteral("<br>"));
        block.writeLine(smallLink(link, escapeText(title)) + QStringLiteral("</p>"));
        block.writeLine(escapeText(creator) + QStringLiteral("</p>"));
    };
    // A block file that cannot be written fails the fetch; what was written stays.
    return fetchItemBlock(url, QStringLiteral("\\xxx.txt"), QStringLiteral("\\amazon.txt"), writeItem, env);
}

} // namespace vellumar
