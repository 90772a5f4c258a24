#include "compose/ComposeAndPublish.h"

#include "compose/DetectBlogService.h"
#include "model/EditorFields.h"
#include "compose/ItemCount.h"
#include "compose/RequiredBoxes.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "platform/ReplaceAll.h"
#include "platform/TrimBlanks.h"
#include "publishers/WordPressOptions.h"
#include "sources/modUrlEncode.h"

#include <QCoreApplication>

namespace vellumar {
namespace {

template <typename F>
const F &required(const F &function, const char *what)
{
    if (!function)
        throw UnavailableError(QCoreApplication::translate("Compose", "%1 is not available in this build of Vellumar.").arg(QLatin1String(what)));
    return function;
}

const std::function<void(PostRequest &)> &publisherFor(BlogService service, const ComposerServices &s)
{
    switch (service) {
    case BlogService::Fc2: return required(s.publishFc2, "The FC2 publisher");
    case BlogService::DtiBlog: return required(s.publishDtiBlog, "The DTI blog publisher");
    case BlogService::Seesaa: return required(s.publishSeesaa, "The Seesaa publisher");
    case BlogService::Jugem: return required(s.publishJugem, "The JUGEM publisher");
    case BlogService::WordPressRest: return required(s.publishWordPressRest, "The WordPress REST publisher");
    case BlogService::WordPress: break;
    }
    return required(s.publishWordPress, "The WordPress publisher");
}

} // namespace

QString composeBody(const QString &note, const QString &youTubeBlock, const QString &blocks)
{
    return QStringLiteral("<![CDATA[") + ReplaceAll(note, QStringLiteral("\r\n"), QStringLiteral("<br>"))
        + youTubeBlock + blocks + QStringLiteral("]]>");
}

QString readBlockFile(const QString &name, const Environment &env)
{
    const std::optional<QStringList> lines = env.folder.readLinesIfFile(name);
    if (!lines)
        return {};
    QString block;
    for (const QString &line : *lines)
        block += TrimBlanks(line);
    return block;
}

PostRequest ComposeArticle(EditorFields &fields, const Environment &env, const ComposerServices &services,
                           const PostOptions &options)
{
    // The count and the boxes every publish needs are checked first, so that a bad count,
    // an empty box or a sealed password stops the run before any fetch.
    const qint16 count = ReadItemCount(fields.text(Field::Text9));
    const QString endpointUrl = RequireEndpointUrl(fields);
    RequireUserId(fields);
    RefuseSealedPassword(fields.text(Field::Pass));

    const QString youTubeKeyword = fields.text(Field::Text2);
    const QString youTubeBlock = youTubeKeyword.isEmpty()
        ? QString()
        : required(services.findYouTubeEmbed, "The YouTube lookup")(youTubeKeyword);

    // An unconfigured feed check counts as passed.
    const bool feedCheck = env.settings.feedCheckUrl.isEmpty()
        ? true
        : required(services.fetchFeedDigest, "The feed check")(env.settings.feedCheckUrl);

    const QString eucKeyword = UrlEncodeEucJp(fields.text(Field::Text8));
    const bool yahooFetched = required(services.searchYahooBlogs, "The Yahoo blog search")(eucKeyword, count);
    const QString utf8Keyword = UrlEncodeUtf8(fields.text(Field::Text8));
    const bool rakutenFetched = required(services.fetchRakutenItems, "The Rakuten item search")(utf8Keyword, count);
    const bool amazonFetched = required(services.fetchAmazonItems, "The Amazon item search")(utf8Keyword);

    PostRequest request;
    request.userId = fields.text(Field::Id);
    request.password = fields.text(Field::Pass);
    request.blogName = fields.text(Field::Bname);
    request.endpointUrl = endpointUrl;
    request.category = fields.text(Field::Combo1);
    request.title = fields.text(Field::Title);
    const QString note = fields.text(Field::Note);

    QString blocks;
    if (feedCheck) {
        if (yahooFetched)
            blocks += readBlockFile(QStringLiteral("\\Yahooblog.txt"), env);
        if (fields.isTicked(CheckBox::Check3) && rakutenFetched)
            blocks += readBlockFile(QStringLiteral("\\rakuten.txt"), env);
        if (fields.isTicked(CheckBox::Check1) && amazonFetched)
            blocks += readBlockFile(QStringLiteral("\\amazon.txt"), env);
    }
    request.body = composeBody(note, youTubeBlock, blocks);
    request.options = options;
    return request;
}

void ComposeAndPublish(EditorFields &fields, const Environment &env, const ComposerServices &services,
                       const PostOptions &options)
{
    // An option that cannot be used (an image of the wrong type or size, a time not
    // ahead) stops a WordPress publish before the sources are fetched.
    const BlogService target = blogServiceForKey(DetectBlogService(RequireEndpointUrl(fields), env.settings), env.settings);
    if (target == BlogService::WordPress || target == BlogService::WordPressRest)
        CheckPostOptions(options);
    PostRequest request = ComposeArticle(fields, env, services, options);
    const QString key = DetectBlogService(request.endpointUrl, env.settings);
    publisherFor(blogServiceForKey(key, env.settings), services)(request);

    if (services.notify)
        services.notify(completionMessage(key, env, options));
}

QString completionMessage(const QString &serviceKey, const Environment &env, const PostOptions &options)
{
    const QString done = QStringLiteral("投稿が完了しました！");
    const BlogService service = blogServiceForKey(serviceKey, env.settings);
    if (service == BlogService::WordPress || service == BlogService::WordPressRest) {
        if (options.status == PostStatus::Draft)
            return QCoreApplication::translate("Compose", "The post was saved as a draft.");
        if (options.status == PostStatus::Scheduled)
            return QCoreApplication::translate("Compose", "The post was scheduled.");
        return done;
    }
    // The browser services have no place for the options.
    QStringList ignored;
    if (!options.tags.isEmpty())
        ignored << QCoreApplication::translate("Compose", "tags");
    if (options.status == PostStatus::Draft)
        ignored << QCoreApplication::translate("Compose", "draft");
    if (options.status == PostStatus::Scheduled)
        ignored << QCoreApplication::translate("Compose", "scheduled date");
    if (!options.featuredImage.isEmpty())
        ignored << QCoreApplication::translate("Compose", "featured image");
    if (ignored.isEmpty())
        return done;
    return done + QLatin1Char('\n')
        + QCoreApplication::translate("Compose", "The post options (%1) apply to WordPress only and were not used.")
              .arg(ignored.join(QCoreApplication::translate("Compose", ", ")));
}

} // namespace vellumar
