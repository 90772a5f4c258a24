#include "publishers/WordPressRest.h"

#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/MarkupEscape.h"
#include "platform/http/NetworkMessages.h"
#include "platform/ReplaceAll.h"
#include "platform/RunControl.h"
#include "platform/WebAddress.h"
#include "platform/WordPressAddress.h"
#include "publishers/WordPressOptions.h"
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

// The id of the term (a category or tag: route "wp/v2/categories" or "wp/v2/tags") whose
// whole name is name (as typed; case counts), looked for through the blog's search, page
// after page until found.
std::optional<qint64> findTerm(WordPressRestSession &session, const QString &route, const QString &name,
                               const WordPressRestSession::Step &step)
{
    const QString stored = storedName(name);
    std::optional<qint64> found;
    session.forEachPage(route + QStringLiteral("?search=") + QString::fromLatin1(QUrl::toPercentEncoding(stored))
                            + QStringLiteral("&per_page=100"),
                        step, [&](const QJsonArray &page) {
                            for (const QJsonValue &item : page) {
                                const QJsonObject term = item.toObject();
                                const QJsonValue id = term.value(QStringLiteral("id"));
                                if (term.value(QStringLiteral("name")).toString() == stored && id.isDouble()) {
                                    found = id.toInteger();
                                    return false;
                                }
                            }
                            return true;
                        });
    return found;
}

struct Text {
    Q_DECLARE_TR_FUNCTIONS(WordPressRest)
};

// The status WordPress is to give the post, and the one its answer must show.
QString restStatus(PostStatus status)
{
    switch (status) {
    case PostStatus::Draft: return QStringLiteral("draft");
    case PostStatus::Scheduled: return QStringLiteral("future");
    case PostStatus::Publish: break;
    }
    return QStringLiteral("publish");
}

// A file name as a Content-Disposition parameter: quotes, semicolons and line breaks
// would end it early, so they become "_".
QString dispositionName(QString name)
{
    for (QChar &c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char(';') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name;
}

// One REST publish: the featured image and the tags first, then the category, then the post.
class RestPublish {
public:
    RestPublish(const PostRequest &request, const Environment &env)
        : m_request(request), m_env(env), m_image(CheckPostOptions(request.options)),
          m_session(request, Text::tr("Publishing to WordPress over the REST API failed."), kDumpFile, env)
    {
        m_total = 2 + (m_image ? 1 : 0) + (request.options.tags.isEmpty() ? 0 : 1);
    }
    QString run(QString *postId);

private:
    WordPressRestSession::Step nextStep(const char *what, const QString &forbidden = QString())
    {
        return {++m_number, m_total, QCoreApplication::translate("WordPressRest", what), forbidden};
    }
    qint64 uploadImage();
    QJsonArray tagIds();
    QString fileUnder(QJsonObject &post);
    QJsonObject createPost(const QJsonObject &post, const WordPressRestSession::Step &create);
    void checkAnswer(const QJsonObject &answer, const WordPressRestSession::Step &create);

    const PostRequest &m_request;
    const Environment &m_env;
    std::optional<FeaturedImage> m_image;
    WordPressRestSession m_session;
    int m_number = 0;
    int m_total = 2;
};

// The image as the attachment of no post yet; its id.
qint64 RestPublish::uploadImage()
{
    const auto step = nextStep(QT_TRANSLATE_NOOP("WordPressRest", "uploading the featured image"),
                               Text::tr("The account may not upload files to this blog, so the featured image cannot be set."));
    m_env.reportStep(Text::tr("Uploading the featured image"), step.number, step.total);
    const QJsonObject answer =
        m_session.postBytes(QStringLiteral("wp/v2/media"), m_image->bytes, m_image->mimeType,
                            {{QStringLiteral("Content-Disposition"),
                              QStringLiteral("attachment; filename=\"%1\"").arg(dispositionName(m_image->fileName))}},
                            step).object();
    const QJsonValue id = answer.value(QStringLiteral("id"));
    if (!id.isDouble())
        m_session.fail(step, {Text::tr("WordPress answered without the id of the uploaded image.")});
    m_session.addDoneNote(Text::tr("The featured image was uploaded (media id %1) and stays in the blog's media library.")
                              .arg(id.toInteger()));
    return id.toInteger();
}

// The ids of the tags, each found by its whole name or created when the blog lacks it.
QJsonArray RestPublish::tagIds()
{
    const auto lookup = nextStep(QT_TRANSLATE_NOOP("WordPressRest", "setting the tags"));
    m_env.reportStep(Text::tr("Setting the tags"), lookup.number, lookup.total);
    QJsonArray ids;
    for (const QString &tag : m_request.options.tags) {
        std::optional<qint64> id = findTerm(m_session, QStringLiteral("wp/v2/tags"), tag, lookup);
        if (!id) {
            WordPressRestSession::Step create = lookup;
            create.forbidden = Text::tr("The blog has no tag \"%1\" yet, and the account may not create tags.").arg(tag);
            const QJsonValue made =
                m_session.post(QStringLiteral("wp/v2/tags"), {{QStringLiteral("name"), tag}}, create).object().value(QStringLiteral("id"));
            if (!made.isDouble())
                m_session.fail(create, {Text::tr("WordPress answered without the id of the new tag \"%1\".").arg(tag)});
            id = made.toInteger();
        }
        ids.append(*id);
    }
    return ids;
}

// Sets the post's category; the notice when none was set.
QString RestPublish::fileUnder(QJsonObject &post)
{
    const auto lookup = nextStep(QT_TRANSLATE_NOOP("WordPressRest", "looking up the category"));
    if (m_request.category.isEmpty())
        return Text::tr("No category was set: no category was chosen.");
    m_env.reportStep(Text::tr("Looking up the category"), lookup.number, lookup.total);
    const std::optional<qint64> id = findTerm(m_session, QStringLiteral("wp/v2/categories"), m_request.category, lookup);
    if (!id)
        return Text::tr("No category was set: the blog has no category named \"%1\".").arg(m_request.category);
    post.insert(QStringLiteral("categories"), QJsonArray{*id});
    return QString();
}

// POSTs the post; a post that went out and got no answer (a stop, a time-out) may be on
// the blog, and the stop or the error says so.
QJsonObject RestPublish::createPost(const QJsonObject &post, const WordPressRestSession::Step &create)
{
    const BlogOutcome sent{BlogOutcome::Kind::MaybePosted, {},
                           QCoreApplication::translate("Progress", "The article may already have been posted to %1: "
                                                                   "look at the blog before posting it again.")
                               .arg(QStringLiteral("WordPress"))};
    StopNote posting;
    m_session.writeTranscriptAside(); // while the post is sent; the rest is added after
    try {
        return m_session.post(QStringLiteral("wp/v2/posts"), post, create).object();
    } catch (const RunStopped &stop) {
        if (!m_session.requestSent())
            throw;
        throwStopWith(stop, posting, sent);
    } catch (const NetworkError &e) {
        if (!m_session.requestSent())
            throw;
        const auto [why, detail] = splitDetail(e.message()); // the library's text stays last
        NetworkError told(e.headline(), why + QLatin1Char('\n') + sent.text + detail);
        told.addDone(sent);
        throw told;
    }
}

void RestPublish::checkAnswer(const QJsonObject &answer, const WordPressRestSession::Step &create)
{
    // A post id is a whole number above 0.
    const QJsonValue id = answer.value(QStringLiteral("id"));
    if (!id.isDouble() || id.toInteger(0) <= 0 || double(id.toInteger(0)) != id.toDouble())
        m_session.fail(create, {Text::tr("WordPress answered without the id of a new post."),
                                Text::tr("Look in the blog's admin pages whether the post was made.")});
    const QString status = answer.value(QStringLiteral("status")).toString();
    const QString wanted = restStatus(m_request.options.status);
    if (status == wanted)
        return;
    if (wanted == QLatin1String("publish"))
        m_session.fail(create, {Text::tr("WordPress saved the post (post id %1) with the status \"%2\" instead of publishing it.")
                                    .arg(QString::number(id.toInteger()), status),
                                Text::tr("Publish it in the blog's admin pages, or ask the administrator why posts are held.")});
    m_session.fail(create, {Text::tr("WordPress saved the post (post id %1) with the status \"%2\" instead of \"%3\".")
                                .arg(QString::number(id.toInteger()), status, wanted),
                            Text::tr("Look at the post in the blog's admin pages.")});
}

QString RestPublish::run(QString *postId)
{
    QJsonObject post{{QStringLiteral("title"), m_request.title},
                     {QStringLiteral("content"), restArticleContent(m_request.body)},
                     {QStringLiteral("status"), restStatus(m_request.options.status)}};
    if (m_request.options.status == PostStatus::Scheduled)
        post.insert(QStringLiteral("date_gmt"), m_request.options.scheduledAt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    if (m_image)
        post.insert(QStringLiteral("featured_media"), uploadImage()); // a failed upload stops before the post
    if (!m_request.options.tags.isEmpty())
        post.insert(QStringLiteral("tags"), tagIds());
    QStringList notices{fileUnder(post)};

    const auto create = nextStep(QT_TRANSLATE_NOOP("WordPressRest", "creating the post"));
    m_env.reportStep(Text::tr("Creating the post"), create.number, create.total);
    const QJsonObject answer = createPost(post, create);
    checkAnswer(answer, create);
    notices << m_session.writeTranscript();
    const QString id = QString::number(answer.value(QStringLiteral("id")).toInteger());
    if (postId)
        *postId = id;
    notices << postOutcomeNotice(m_request.options, id);
    notices.removeAll(QString());
    return notices.join(QLatin1Char('\n'));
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
    return RestPublish(request, env).run(postId);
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

} // namespace vellumar
