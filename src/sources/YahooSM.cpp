#include "sources/YahooSM.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/MarkupEscape.h"
#include "platform/XmlDocument.h"
#include "sources/ResponseDump.h"

namespace vellumar {

QString yahooBlogSearchUrl(const QString &endpoint, const QString &keyword, qint16 count)
{
    return endpoint + QStringLiteral("?p=") + keyword + QStringLiteral("&n=") + QString::number(count)
        + QStringLiteral("&page=1");
}

bool SearchYahooBlogs(const QString &keyword, qint16 count, const Environment &env)
{
    const QString url = yahooBlogSearchUrl(env.settings.yahooBlogSearch, keyword, count);

    const QString response = fetchResponseText(QStringLiteral("POST"), url, env.settings);
    writeDump(QStringLiteral("\\yxxx.txt"), {url, response}, env.folder);

    XmlDocument feed;
    if (!feed.load(url, env.settings))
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
            const QString href = link.text().toHtmlEscaped();
            const QString linkedTitle = QStringLiteral("<font size=-1><a href=\"") + href + QStringLiteral("\">")
                + escapeText(title.text()) + QStringLiteral("</a></font>");
            const QString doublyLinkedTitle = QStringLiteral("<font size=-1><a href=\"") + href
                + QStringLiteral("\">") + linkedTitle + QStringLiteral("</a></font></p>");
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
