#include "sources/AmzonSM.h"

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

    // The tag is percent-encoded so that what the user typed stays one query value; an
    // ordinary tag (letters, digits, "-") passes unchanged.
    const QString tag = typed.isEmpty() ? env.settings.amazonAssociateTag : UrlEncodeUtf8(typed);
    const QString url = amazonItemSearchUrl(tag, keyword, env);

    const QString response = fetchResponseText(QStringLiteral("POST"), url, env.settings);
    writeDump(QStringLiteral("\\xxx.txt"), {response}, env.folder);

    XmlDocument answer;
    if (!answer.load(url, env.settings))
        return false; // the block of an earlier fetch stays

    // A block file that cannot be written fails the fetch; what was written stays.
    return writeBlockFiles([&] {
        TextFileWriter block = env.folder.openForOutput(QStringLiteral("\\amazon.txt"));
        const XmlNodeList items = answer.selectNodes(QStringLiteral("//Item"));
        for (int i = 0; i < items.length(); ++i) {
            const XmlNode item = items.item(i);
            const QString title = valueAt(item, "ItemAttributes/Title");
            const QString link = valueAt(item, "DetailPageURL").toHtmlEscaped();
            const XmlNode artist = item.selectSingleNode(QStringLiteral("ItemAttributes/Artist"));
            const QString creator = artist ? artist.text() : valueAt(item, "ItemAttributes/Author");
            const QString image = valueAt(item, "MediumImage/URL").toHtmlEscaped();

            block.writeLine(QStringLiteral("<p>"));
            block.writeLine(QStringLiteral("<a href=\"") + link + QStringLiteral("\"><img src=\"") + image
                            + QStringLiteral("\"></a><br>"));
            block.writeLine(QStringLiteral("<font size=-1><a href=\"") + link + QStringLiteral("\">")
                            + escapeText(title) + QStringLiteral("</a></font></p>"));
            block.writeLine(escapeText(creator) + QStringLiteral("</p>"));
        }
        block.close();
    });
}

} // namespace vellumar
