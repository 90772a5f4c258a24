#include "publishers/WordPressRest.h"

#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/MarkupEscape.h"
#include "platform/NetworkMessages.h"
#include "platform/ReplaceAll.h"
#include "platform/RunControl.h"
#include "publishers/WordPressRestSession.h"

#include <QCoreApplication>
#include <QUrl>
#include <optional>

namespace vellumar {
namespace {

const QString kCategoryFile = QStringLiteral("\\catelist.txt");
const QString kDumpFile = QStringLiteral("\\xxx.txt");


// WordPress keeps a category name with "&", "<" and ">" as entities and lists it so, and
// its search compares with that form: "A&B" is found as "A&amp;B".
QString storedName(const QString &typed) { return escapeText(typed); }

QString shownName(const QString &stored)
{
    return ReplaceAll(ReplaceAll(ReplaceAll(stored, QStringLiteral("&lt;"), QStringLiteral("<")),
                                 QStringLiteral("&gt;"), QStringLiteral(">")),
                      QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The id of the category whose whole name is name (as typed; case counts), looked for
// through the blog's search, page after page until found.
std::optional<qint64> findCategory(WordPressRestSession &session, const QString &name,
                                   const WordPressRestSession::Step &step)
{
    const QString stored = storedName(name);
    std::optional<qint64> found;
    session.forEachPage(QStringLiteral("wp/v2/categories?search=") + QString::fromLatin1(QUrl::toPercentEncoding(stored))
                            + QStringLiteral("&per_page=100"),
                        step, [&](const QJsonArray &page) {
                            for (const QJsonValue &item : page) {
                                const QJsonObject category = item.toObject();
                                const QJsonValue id = category.value(QStringLiteral("id"));
                                if (category.value(QStringLiteral("name")).toString() == stored && id.isDouble()) {
                                    found = id.toInteger();
                                    return false;
                                }
                            }
                            return true;
                        });
    return found;
}

} // namespace

QString restArticleContent(const QString &body)
{
    const QString open = QStringLiteral("<![CDATA[");
    const QString close = QStringLiteral("]]>");
    if (body.size() >= open.size() + close.size() && body.startsWith(open) && body.endsWith(close))
        return body.mid(open.size(), body.size() - open.size() - close.size());
    return body;
}

QString PublishWordPressRest(const PostRequest &request, const Environment &env, QString *postId)
{
    WordPressRestSession session(request, QCoreApplication::translate("WordPressRest", "Publishing to WordPress over the REST API failed."), kDumpFile, env);
    const WordPressRestSession::Step lookup{1, 2, QCoreApplication::translate("WordPressRest", "looking up the category")};
    const WordPressRestSession::Step create{2, 2, QCoreApplication::translate("WordPressRest", "creating the post")};

    std::optional<qint64> categoryId;
    QString notice;
    if (request.category.isEmpty()) {
        notice = QCoreApplication::translate("WordPressRest", "No category was set: no category was chosen.");
    } else {
        env.reportStep(QCoreApplication::translate("WordPressRest", "Looking up the category"), 1, 2);
        categoryId = findCategory(session, request.category, lookup);
        if (!categoryId)
            notice = QCoreApplication::translate("WordPressRest", "No category was set: the blog has no category named \"%1\".").arg(request.category);
    }

    env.reportStep(QCoreApplication::translate("WordPressRest", "Creating the post"), 2, 2);
    QJsonObject post{{QStringLiteral("title"), request.title},
                     {QStringLiteral("content"), restArticleContent(request.body)},
                     {QStringLiteral("status"), QStringLiteral("publish")}};
    if (categoryId)
        post.insert(QStringLiteral("categories"), QJsonArray{*categoryId});
    // A post that went out and got no answer (a stop, a time-out) may be on the blog.
    const BlogOutcome sent{BlogOutcome::Kind::MaybePosted, {},
                           QCoreApplication::translate("Progress", "The article may already have been posted to %1: "
                                                                   "look at the blog before posting it again.")
                               .arg(QStringLiteral("WordPress"))};
    StopNote posting;
    QJsonObject answer;
    try {
        answer = session.post(QStringLiteral("wp/v2/posts"), post, create).object();
    } catch (const RunStopped &stop) {
        if (!session.requestSent())
            throw;
        throwStopWith(stop, posting, sent);
    } catch (const NetworkError &e) {
        if (!session.requestSent())
            throw;
        const auto [why, detail] = splitDetail(e.message()); // the library's text stays last
        NetworkError told(e.headline(), why + QLatin1Char('\n') + sent.text + detail);
        told.addDone(sent);
        throw told;
    }

    // A post id is a whole number above 0.
    const QJsonValue id = answer.value(QStringLiteral("id"));
    if (!id.isDouble() || id.toInteger(0) <= 0 || double(id.toInteger(0)) != id.toDouble())
        session.fail(create, {QCoreApplication::translate("WordPressRest", "WordPress answered without the id of a new post."),
                              QCoreApplication::translate("WordPressRest", "Look in the blog's admin pages whether the post was made.")});
    const QString status = answer.value(QStringLiteral("status")).toString();
    if (status != QLatin1String("publish"))
        session.fail(create, {QCoreApplication::translate("WordPressRest", "WordPress saved the post (post id %1) with the status \"%2\" instead of publishing it.")
                                  .arg(QString::number(id.toInteger()), status),
                              QCoreApplication::translate("WordPressRest", "Publish it in the blog's admin pages, or ask the administrator why posts are held.")});
    session.writeTranscript();
    if (postId)
        *postId = QString::number(id.toInteger());
    return notice;
}

void FetchRestCategoryList(const PostRequest &request, const Environment &env)
{
    WordPressRestSession session(request, QCoreApplication::translate("WordPressRest", "The category list could not be read from WordPress over the REST API."),
                                 QString(), env);
    QStringList names;
    env.reportStep(QCoreApplication::translate("WordPressRest", "Reading the category list"), 1, 1);
    session.forEachPage(QStringLiteral("wp/v2/categories?per_page=100"), {1, 1, QCoreApplication::translate("WordPressRest", "reading the category list")},
                        [&](const QJsonArray &page) {
                            for (const QJsonValue &item : page)
                                names << shownName(item.toObject().value(QStringLiteral("name")).toString());
                            return true;
                        });
    TextFileWriter file = env.folder.openForOutput(kCategoryFile);
    for (const QString &name : names)
        file.writeLine(name);
    file.close();
}

bool isXmlRpcSwitchedOff(int httpStatus, const QString &faultText)
{
    return httpStatus == 403 || httpStatus == 405
        || faultText.contains(QLatin1String("XML-RPC services are disabled on this site"));
}

QString restApiSuggestion(const QString &xmlRpcUrl)
{
    QUrl url(xmlRpcUrl.trimmed());
    QString path = url.path();
    const qsizetype at = path.lastIndexOf(QLatin1String("xmlrpc.php"));
    path = (at >= 0 ? path.left(at) : QStringLiteral("/"));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("wp-json/"));
    url.setQuery(QString());
    url.setFragment(QString());
    // The application password goes over https only, except to this computer.
    if (!isLoopbackHost(url.host()))
        url.setScheme(QStringLiteral("https"));
    return QCoreApplication::translate("WordPressRest", "The blog may have XML-RPC switched off. WordPress can take the post over its REST API instead: put %1 "
              "into 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 and an application password (WordPress: Users, Profile, Application Passwords) "
              "into 「PassWord」.")
        .arg(url.toString());
}

} // namespace vellumar
