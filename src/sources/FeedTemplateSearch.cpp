#include "sources/FeedTemplateSearch.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "platform/XmlDocument.h"
#include "sources/ItemBlocks.h"
#include "sources/ServiceCall.h"
#include "sources/SourceText.h"

#include <QCoreApplication>

namespace vellumar {
namespace {

// An Atom entry's address: its link without rel or with rel="alternate", else its first.
QString atomLink(const XmlNode &entry)
{
    const XmlNodeList links = entry.selectNodes(QStringLiteral("link"));
    for (int i = 0; i < links.length(); ++i) {
        const QString rel = links.item(i).attribute(QStringLiteral("rel"));
        if (rel.isEmpty() || rel == QLatin1String("alternate"))
            return links.item(i).attribute(QStringLiteral("href"));
    }
    return links.length() > 0 ? links.item(0).attribute(QStringLiteral("href")) : QString();
}

// The entries of the feed in document order; one without a title, link or excerpt is left
// out, as the blog search leaves such entries out.
QList<BlogBlockEntry> entriesOf(const XmlDocument &feed, qint16 count)
{
    QList<BlogBlockEntry> entries;
    const bool atom = feed.documentElement().name().endsWith(QLatin1String("feed"));
    const XmlNodeList items = feed.selectNodes(atom ? QStringLiteral("//entry") : QStringLiteral("//item"));
    for (int i = 0; i < items.length() && entries.size() < count; ++i) {
        const XmlNode item = items.item(i);
        const XmlNode title = item.selectSingleNode(QStringLiteral("title"));
        XmlNode excerpt = item.selectSingleNode(atom ? QStringLiteral("summary") : QStringLiteral("description"));
        if (!excerpt && atom)
            excerpt = item.selectSingleNode(QStringLiteral("content"));
        QString link;
        if (atom) {
            link = atomLink(item);
        } else if (const XmlNode node = item.selectSingleNode(QStringLiteral("link"))) {
            link = node.text().trimmed();
        }
        if (title && excerpt && !link.isEmpty())
            entries.append({title.text(), link, excerpt.text()});
    }
    return entries;
}

bool failedWith(QString *note, const QString &why)
{
    if (note)
        *note = SourceText::tr("Blog search: the feed could not be read, so the article has no blog-search block. Check the "
                   "setting services/blog_search_template.")
            + QLatin1Char('\n') + why;
    return false;
}

} // namespace

QString blogFeedUrl(const QString &feedTemplate, const QString &keyword)
{
    return QString(feedTemplate).replace(QLatin1String("{keyword}"), queryValue(keyword));
}

bool SearchBlogFeed(const QString &keyword, qint16 count, const Environment &env, QString *note)
{
    env.reportStep(SourceText::tr("Blog search (feed)"));
    const QString url = blogFeedUrl(env.settings.blogSearchTemplate.trimmed(), keyword);
    ServiceRequest request;
    request.url = url;
    ServiceAnswer answer;
    try {
        answer = callService(request, QString(), env);
    } catch (const NetworkError &e) {
        writeMaskedDump(QStringLiteral("\\yxxx.txt"), {url, QString()}, {}, env);
        return failedWith(note, e.message());
    }
    writeMaskedDump(QStringLiteral("\\yxxx.txt"), {url, answer.text}, {}, env);
    if (answer.status >= 400)
        return failedWith(note, describeHttpStatus(url, answer.status));

    XmlDocument feed;
    if (!feed.loadXml(answer.body, answer.contentType) || !feed.documentElement())
        return failedWith(note, detailLine(feed.parseError().reason).trimmed());
    if (!writeBlogSearchBlock(entriesOf(feed, count), env))
        return failedWith(note, SourceText::tr("The block files could not be written in the working folder."));
    return true;
}

} // namespace vellumar
