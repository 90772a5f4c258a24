#include "sources/YahooSM.h"

#include "platform/Environment.h"
#include "platform/MarkupEscape.h"
#include "platform/WebAddress.h"
#include "platform/XmlDocument.h"
#include "sources/BlockMarkup.h"
#include "sources/ResponseDump.h"

#include <QCoreApplication>

namespace vellumar {

QString yahooBlogSearchUrl(const QString &endpoint, const QString &keyword, qint16 count)
{
    return endpoint + QStringLiteral("?p=") + keyword + QStringLiteral("&n=") + QString::number(count)
        + QStringLiteral("&page=1");
}

bool SearchYahooBlogs(const QString &keyword, qint16 count, const Environment &env)
{
    env.reportStep(QCoreApplication::translate("Progress", "Yahoo! blog search"));
    const QString url = yahooBlogSearchUrl(env.settings.yahooBlogSearch, keyword, count);

    XmlDocument feed;
    if (!fetchDumpedAnswer(url, QStringLiteral("\\yxxx.txt"), {withoutUserInfo(url)}, feed, env))
        return false; // the block files of an earlier search stay

    // A block file that cannot be written fails the fetch; what was written stays.
    return writeBlockFiles([&] {
        const XmlNodeList items = feed.selectNodes(QStringLiteral("//item"));
        TextFileWriter csv = env.folder.openForOutput(QStringLiteral("\\yahoos.csv"));
        TextFileWriter block = env.folder.openForOutput(QStringLiteral("\\yahooblog.txt"));
        for (int i = 0; i < items.length(); ++i) {
            const XmlNode item = items.item(i);
            const XmlNode title = item.selectSingleNode(QStringLiteral("title"));
            const XmlNode link = item.selectSingleNode(QStringLiteral("redirector:origLink"));
            const XmlNode excerpt = item.selectSingleNode(QStringLiteral("description"));
            // An entry without its excerpt, title or link is left out.
            if (!excerpt || !title || !link)
                continue;
            const QString linkedTitle = smallLink(link.text(), escapeText(title.text()));
            const QString doublyLinkedTitle = smallLink(link.text(), linkedTitle) + QStringLiteral("</p>");
            const QString excerptText = excerpt.text();

            block.writeLine(QStringLiteral("<p>"));
            block.writeLine(excerptText + QStringLiteral("<br>"));
            block.writeLine(linkedTitle + QStringLiteral("</p>"));
            csv.writeLine(QLatin1Char(',') + linkedTitle + QLatin1Char(',') + excerptText + QLatin1Char(',')
                          + link.text() + QLatin1Char(',') + doublyLinkedTitle);
        }
        block.close();
        csv.close();
    });
}

} // namespace vellumar
