#include "sources/rakutenSM.h"

#include "platform/Environment.h"
#include "platform/MarkupEscape.h"
#include "platform/XmlDocument.h"
#include "sources/BlockMarkup.h"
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
    env.reportStep(QCoreApplication::translate("Progress", "Searching Rakuten items"));

    // An ordinary id (hexadecimal digits and points) passes the encoding unchanged.
    const QString url = rakutenItemSearchUrl(typedOr(typed, env.settings.rakutenAffiliateId), keyword, count, env);

    const auto writeItem = [](const XmlNode &item, TextFileWriter &block) {
        const QString name = textAt(item, "itemName");
        const QString link = textAt(item, "affiliateUrl");
        const QString shopName = textAt(item, "shopName");
        const QString shopLink = textAt(item, "shopUrl");
        const XmlNode priceNode = item.selectSingleNode(QStringLiteral("itemPrice"));
        const QString price = priceNode ? priceNode.text() + QStringLiteral("円") : QString();
        const QString image = textAt(item, "mediumImageUrl");

        block.writeLine(QStringLiteral("<p><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">"));
        block.writeLine(imageLink(link, image) + QStringLiteral("<td><td valign=\"top\">"));
        block.writeLine(QStringLiteral("<p>") + smallLink(link, escapeText(name)) + QStringLiteral("</p>"));
        block.writeLine(QStringLiteral("<p>価格：") + escapeText(price) + QStringLiteral("</p>"));
        block.writeLine(QStringLiteral("<p>ショップ：") + smallLink(shopLink, escapeText(shopName))
                        + QStringLiteral("</br></p></td></tr></table></p>"));
    };
    // A block file that cannot be written fails the fetch; what was written stays.
    return fetchItemBlock(url, QStringLiteral("\\temp.txt"), QStringLiteral("\\rakuten.txt"), writeItem, env);
}

} // namespace vellumar
