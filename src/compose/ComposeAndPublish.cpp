#include "compose/ComposeAndPublish.h"

#include "compose/DetectBlogService.h"
#include "model/EditorFields.h"
#include "compose/ItemCount.h"
#include "compose/RequiredBoxes.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/ParallelWork.h"
#include "platform/PasswordProtection.h"
#include "platform/ReplaceAll.h"
#include "platform/TrimBlanks.h"
#include "publishers/WordPressOptions.h"
#include "sources/modUrlEncode.h"

#include <QCoreApplication>
#include <exception>
#include <functional>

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

// What the content sources gave in this run.
struct Sources {
    QString youTubeBlock;
    bool feedCheck = true; // an unconfigured feed check counts as passed
    bool yahoo = false;
    bool rakuten = false;
    bool amazon = false;
};

// Calls the content sources, each with what it needs of the boxes (read here, on the
// caller's thread). They are fetched at once, so that their round trips overlap: the
// YouTube lookup on this thread (it may drive a browser), the others each on a thread of
// its own (ParallelWork.h). The feed check and the Rakuten search run one after the
// other, as both write "\temp.txt": Rakuten's text is the one kept, as before. What a
// source threw is thrown once all have returned: the first in the order YouTube, feed
// check, Yahoo, Rakuten, Amazon, the order they were once called in.
Sources fetchSources(EditorFields &fields, const Environment &env, const ComposerServices &services, qint16 count)
{
    const QString youTubeKeyword = fields.text(Field::Text2);
    const bool feedConfigured = !env.settings.feedCheckUrl.isEmpty();
    const auto &findYouTube = youTubeKeyword.isEmpty() ? services.findYouTubeEmbed
                                                       : required(services.findYouTubeEmbed, "The YouTube lookup");
    const auto &feed = feedConfigured ? required(services.fetchFeedDigest, "The feed check") : services.fetchFeedDigest;
    const auto &yahoo = required(services.searchYahooBlogs, "The Yahoo blog search");
    const auto &rakuten = required(services.fetchRakutenItems, "The Rakuten item search");
    const auto &amazon = required(services.fetchAmazonItems, "The Amazon item search");
    const QString eucKeyword = UrlEncodeEucJp(fields.text(Field::Text8));
    const QString utf8Keyword = UrlEncodeUtf8(fields.text(Field::Text8));

    // What each source threw, kept until all have returned.
    enum Slot { YouTube, Feed, Yahoo, Rakuten, Amazon, Slots };
    std::exception_ptr thrown[Slots];
    const auto keep = [&thrown](Slot slot, const std::function<void()> &fetch) {
        try {
            fetch();
            return true;
        } catch (...) {
            thrown[slot] = std::current_exception();
            return false;
        }
    };
    Sources got;
    runAtOnce(
        {
            [&] {
                if (!feedConfigured || keep(Feed, [&] { got.feedCheck = feed(env.settings.feedCheckUrl); }))
                    keep(Rakuten, [&] { got.rakuten = rakuten(utf8Keyword, count); });
            },
            [&] { keep(Yahoo, [&] { got.yahoo = yahoo(eucKeyword, count); }); },
            [&] { keep(Amazon, [&] { got.amazon = amazon(utf8Keyword); }); },
        },
        [&] {
            if (!youTubeKeyword.isEmpty())
                keep(YouTube, [&] { got.youTubeBlock = findYouTube(youTubeKeyword); });
        });
    for (const std::exception_ptr &error : thrown)
        if (error)
            std::rethrow_exception(error);
    return got;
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

    const Sources sources = fetchSources(fields, env, services, count);

    PostRequest request;
    request.userId = fields.text(Field::Id);
    request.password = fields.text(Field::Pass);
    request.blogName = fields.text(Field::Bname);
    request.endpointUrl = endpointUrl;
    request.category = fields.text(Field::Combo1);
    request.title = fields.text(Field::Title);
    const QString note = fields.text(Field::Note);

    QString blocks;
    if (sources.feedCheck) {
        if (sources.yahoo)
            blocks += readBlockFile(QStringLiteral("\\Yahooblog.txt"), env);
        if (fields.isTicked(CheckBox::Check3) && sources.rakuten)
            blocks += readBlockFile(QStringLiteral("\\rakuten.txt"), env);
        if (fields.isTicked(CheckBox::Check1) && sources.amazon)
            blocks += readBlockFile(QStringLiteral("\\amazon.txt"), env);
    }
    request.body = composeBody(note, sources.youTubeBlock, blocks);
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
