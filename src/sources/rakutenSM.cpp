#include "sources/rakutenSM.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/MarkupEscape.h"
#include "platform/XmlDocument.h"
#include "sources/ResponseDump.h"
#include "sources/modUrlEncode.h"

namespace vellumar {
namespace {

QString valueAt(const XmlNode &item, const char *path)
{
    const XmlNode node = item.selectSingleNode(QLatin1String(path));
    return node ? node.text() : QString();
}

} // namespace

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

    // The id is percent-encoded so that what the user typed stays one query value; an
    // ordinary id (hexadecimal digits and points) passes unchanged.
    const QString affiliateId = typed.isEmpty() ? env.settings.rakutenAffiliateId : UrlEncodeUtf8(typed);
    const QString url = rakutenItemSearchUrl(affiliateId, keyword, count, env);

    const QString response = fetchResponseText(QStringLiteral("POST"), url, env.settings);
    writeDump(QStringLiteral("\\temp.txt"), {response}, env.folder);

    XmlDocument answer;
    if (!answer.load(url, env.settings))
        return false; // the block of an earlier fetch stays

    // A block file that cannot be written fails the fetch; what was written stays.
    return writeBlockFiles([&] {
        TextFileWriter block = env.folder.openForOutput(QStringLiteral("\\rakuten.txt"));
        const XmlNodeList items = answer.selectNodes(QStringLiteral("//Item"));
        for (int i = 0; i < items.length(); ++i) {
            const XmlNode item = items.item(i);
            const QString name = valueAt(item, "itemName");
            const QString link = valueAt(item, "affiliateUrl").toHtmlEscaped();
            const QString shopName = valueAt(item, "shopName");
            const QString shopLink = valueAt(item, "shopUrl").toHtmlEscaped();
            const XmlNode priceNode = item.selectSingleNode(QStringLiteral("itemPrice"));
            const QString price = priceNode ? priceNode.text() + QStringLiteral("円") : QString();
            const QString image = valueAt(item, "mediumImageUrl").toHtmlEscaped();

            block.writeLine(QStringLiteral("<p><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">"));
            block.writeLine(QStringLiteral("<a href=\"") + link + QStringLiteral("\"><img src=\"") + image
                            + QStringLiteral("\"></a><td><td valign=\"top\">"));
            block.writeLine(QStringLiteral("<p><font size=-1><a href=\"") + link + QStringLiteral("\">")
                            + escapeText(name) + QStringLiteral("</a></font></p>"));
            block.writeLine(QStringLiteral("<p>価格：") + escapeText(price) + QStringLiteral("</p>"));
            block.writeLine(QStringLiteral("<p>ショップ：<font size=-1><a href=\"") + shopLink + QStringLiteral("\">")
                            + escapeText(shopName) + QStringLiteral("</a></font></br></p></td></tr></table></p>"));
        }
        block.close();
    });
}

} // namespace vellumar
