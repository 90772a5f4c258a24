#include "app/ServiceWiring.h"

#include "compose/BuiltInIds.h"
#include "model/EditorFields.h"
#include "platform/Environment.h"
#include "publishers/DtiBlogPublisher.h"
#include "publishers/Fc2Publisher.h"
#include "publishers/JugemPublisher.h"
#include "publishers/SeesaaPublisher.h"
#include "publishers/WordPressRest.h"
#include "publishers/rpcMT.h"
#include "compose/ItemCount.h"
#include "sources/AmazonCreatorsSearch.h"
#include "sources/AmzonSM.h"
#include "sources/FeedTemplateSearch.h"
#include "sources/RakutenIchibaSearch.h"
#include "sources/ServiceCall.h"
#include "sources/YouTubeDataSearch.h"
#include "sources/YahooSM.h"
#include "sources/YouTubeEmbed.h"
#include "sources/rakutenSM.h"
#include "sources/rssM.h"

#include <memory>
#include <utility>

namespace vellumar {

namespace {

// What the last publish left: its notice for the completion message (a WordPress publish
// that set no category, a browser publish whose log-out page did not load) and the id of
// the post, where the service gives one.
struct PublishOutcome {
    QString notice;
    QString postId;
};

// The boxes the sources read, as they were when the services were made (at the start of
// the command): the composer runs sources on threads other than the window's (ParallelWork.h).
struct SourceBoxes {
    explicit SourceBoxes(const EditorFields &fields)
        : keyword(fields.text(Field::Text8)), count(fields.text(Field::Text9)),
          amazonTicked(fields.isTicked(CheckBox::Check1)), rakutenTicked(fields.isTicked(CheckBox::Check3)),
          amazonId(amazonTicked ? fields.text(Field::Amazonid) : QString()),
          rakutenId(rakutenTicked ? fields.text(Field::Rakutenid) : QString())
    {
    }
    QString keyword; // as typed
    QString count;
    bool amazonTicked;
    bool rakutenTicked;
    QString amazonId; // read only when its box is ticked
    QString rakutenId;
};

// The notes of the text sources for the completion message, each written by its own source
// (they may run at once), shown in this order.
struct SourceNotes {
    QString youTube;
    QString blogSearch;
};

// The text sources: the way each takes is the settings' (ServiceCall.h). The current ways
// read the keyword as typed; a YouTube or blog-search failure there is kept in notes.
void wireTextSources(ComposerServices &services, const Environment &env,
                     const std::shared_ptr<const SourceBoxes> &boxes, const std::shared_ptr<SourceNotes> &notes)
{
    services.findYouTubeEmbed = [&env, notes](const QString &keyword) {
        if (!findsYouTubeWithoutBrowser(keyword, env.settings))
            return FindYouTubeEmbed(keyword, env);
        const YouTubeEmbed found = FindYouTubeEmbedWithoutBrowser(keyword, env);
        notes->youTube = found.note;
        return found.code;
    };
    services.fetchFeedDigest = [&env](const QString &feed) { return FetchFeedDigest(feed, env); };
    services.searchYahooBlogs = [&env, boxes, notes](const QString &k, qint16 n) {
        if (env.settings.blogSearchTemplate.trimmed().isEmpty())
            return SearchYahooBlogs(k, n, env);
        notes->blogSearch.clear();
        return SearchBlogFeed(boxes->keyword, n, env, &notes->blogSearch);
    };
}

// Each product block uses the typed id only when its box is ticked.
void wireProductSources(ComposerServices &services, const Environment &env, const std::shared_ptr<const SourceBoxes> &boxes)
{
    services.fetchRakutenItems = [&env, boxes](const QString &k, qint16 n) {
        if (usesRakutenIchiba(env.settings))
            return FetchRakutenIchibaItems(boxes->rakutenTicked, boxes->rakutenId, boxes->keyword, n, env);
        return FetchRakutenItems(boxes->rakutenTicked, boxes->rakutenId, k, n, env);
    };
    services.fetchAmazonItems = [&env, boxes](const QString &k) {
        if (usesAmazonCreators(env.settings))
            return FetchAmazonCreatorsItems(boxes->amazonTicked, boxes->amazonId, boxes->keyword,
                                            boxes->amazonTicked ? ReadItemCount(boxes->count) : qint16(0), env);
        return FetchAmazonItems(boxes->amazonTicked, boxes->amazonId, k, env);
    };
}

// The publishers; an unwired one makes the composer raise an UnavailableError naming it.
// Each publish first forgets the outcome of the one before, so that a failed publish
// leaves no notice and no post id.
void wirePublishers(ComposerServices &services, const Environment &env, const std::shared_ptr<PublishOutcome> &outcome)
{
    const auto browserPublish = [&env, outcome](QString (*publish)(PostRequest &, const Environment &)) {
        return [&env, outcome, publish](PostRequest &request) {
            *outcome = {};
            outcome->notice = publish(request, env);
        };
    };
    const auto wordPressPublish = [&env, outcome](QString (*publish)(const PostRequest &, const Environment &,
                                                                      QString *postId)) {
        return [&env, outcome, publish](PostRequest &request) {
            *outcome = {};
            outcome->notice = publish(request, env, &outcome->postId);
        };
    };
    services.publishJugem = browserPublish(PublishJugem);
    services.publishFc2 = browserPublish(PublishFc2);
    services.publishDtiBlog = browserPublish(PublishDtiBlog);
    services.publishSeesaa = browserPublish(PublishSeesaa);
    services.publishWordPress = wordPressPublish(PublishWordPress);
    services.publishWordPressRest = wordPressPublish(PublishWordPressRest);
    services.lastPostId = [outcome] { return outcome->postId; };
}

// The completion message with what the command left for it underneath: the publish's
// notice, the sources' notes and builtInIds (told once per process).
std::function<void(const QString &)> completionNotifier(std::function<void(const QString &)> notify,
                                                        std::shared_ptr<PublishOutcome> outcome,
                                                        std::shared_ptr<SourceNotes> notes, QString builtInIds)
{
    return [notify = std::move(notify), outcome = std::move(outcome), notes = std::move(notes),
            builtInIds = std::move(builtInIds)](const QString &message) {
        QStringList lines{message};
        if (const QString notice = std::exchange(outcome->notice, QString()); !notice.isEmpty())
            lines << notice;
        for (QString *note : {&notes->youTube, &notes->blogSearch})
            if (const QString text = std::exchange(*note, QString()); !text.isEmpty())
                lines << text;
        if (const QString notice = TakeNoticeOnce(builtInIds); !notice.isEmpty())
            lines << notice;
        if (notify)
            notify(lines.join(QLatin1Char('\n')));
    };
}

} // namespace

ComposerServices makeComposerServices(const Environment &env, EditorFields &fields,
                                      std::function<void(const QString &)> notify)
{
    ComposerServices services;
    auto notes = std::make_shared<SourceNotes>();
    auto outcome = std::make_shared<PublishOutcome>();
    const auto boxes = std::make_shared<const SourceBoxes>(fields);
    wireTextSources(services, env, boxes, notes);
    wireProductSources(services, env, boxes);
    wirePublishers(services, env, outcome);
    // Product links with the program's own affiliate ids are told of under the first
    // completion message of the process.
    const QString builtInIds = BuiltInIdNotice(
        fields.isTicked(CheckBox::Check1), fields.text(Field::Amazonid), fields.isTicked(CheckBox::Check3),
        fields.text(Field::Rakutenid), env.settings);
    services.notify = completionNotifier(std::move(notify), outcome, notes, builtInIds);
    return services;
}

} // namespace vellumar
