#include "sources/YahooSM.h"

#include "platform/Environment.h"
#include "platform/WebAddress.h"
#include "platform/XmlDocument.h"
#include "sources/ItemBlocks.h"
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

    // An entry without its excerpt, title or link is left out.
    QList<BlogBlockEntry> entries;
    const XmlNodeList items = feed.selectNodes(QStringLiteral("//item"));
    for (int i = 0; i < items.length(); ++i) {
        const XmlNode item = items.item(i);
        const XmlNode title = item.selectSingleNode(QStringLiteral("title"));
        const XmlNode link = item.selectSingleNode(QStringLiteral("redirector:origLink"));
        const XmlNode excerpt = item.selectSingleNode(QStringLiteral("description"));
        if (excerpt && title && link)
            entries.append({title.text(), link.text(), excerpt.text()});
    }
    // A block file that cannot be written fails the fetch; what was written stays.
    return writeBlogSearchBlock(entries, env);
}

} // namespace vellumar
