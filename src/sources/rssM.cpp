#include "sources/rssM.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/MarkupEscape.h"
#include "platform/XmlDocument.h"
#include "platform/http/XmlFetch.h"
#include "sources/BlockMarkup.h"

#include <QCoreApplication>

namespace vellumar {

bool FetchFeedDigest(const QString &feedAddress, const Environment &env)
{
    env.reportStep(QCoreApplication::translate("Progress", "Checking the feed"));
    try {
        // The fixed RDF feed: only whether it can be reached counts.
        if (!env.settings.feedPingUrl.isEmpty()) {
            HttpRequest ping(env.settings);
            ping.open(QStringLiteral("GET"), env.settings.feedPingUrl, false);
            ping.send();
        }

        XmlDocument feed;
        if (!loadXmlFrom(feed, feedAddress, env.settings))
            return false;

        const XmlNode channel = feed.selectSingleNode(QStringLiteral("//channel"));
        if (!channel)
            return false;
        const XmlNode siteTitle = channel.selectSingleNode(QStringLiteral("title"));
        const XmlNode siteLink = channel.selectSingleNode(QStringLiteral("link"));
        if (!siteTitle || !siteLink)
            return false;

        TextFileWriter digest = env.folder.openForOutput(QStringLiteral("\\temp.txt"));
        const XmlNodeList entries = feed.selectNodes(QStringLiteral("//item"));
        for (int i = entries.length() - 1; i >= 0; --i) {
            const XmlNode entry = entries.item(i);
            const XmlNode title = entry.selectSingleNode(QStringLiteral("title"));
            const XmlNode link = entry.selectSingleNode(QStringLiteral("link"));
            if (!title || !link)
                return false; // the writer closes the file, keeping what was written
            const XmlNode excerpt = entry.selectSingleNode(QStringLiteral("description"));
            if (excerpt) {
                digest.writeLine(QStringLiteral("<p>"));
                digest.writeLine({excerpt.text(), u"<br>"});
                digest.writeLine({smallLink(link.text(), escapeText(title.text())), u"</p>"});
            }
            // Every entry must carry a date, although it is written nowhere.
            if (!entry.selectSingleNode(QStringLiteral("dc:date")))
                return false;
        }
        digest.writeLine({u"<a href=\"", escapeQuotedAttribute(siteLink.text()), u"\">", escapeText(siteTitle.text()), u"</a>"});
        digest.close();
        return true;
    } catch (const Error &) {
        // No connection, or a file that cannot be written: the digest is not complete.
        return false;
    }
}

} // namespace vellumar
