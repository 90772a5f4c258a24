#include "app/ServiceWiring.h"

#include "model/EditorFields.h"
#include "platform/Environment.h"
#include "publishers/DtiBlogPublisher.h"
#include "publishers/Fc2Publisher.h"
#include "publishers/JugemPublisher.h"
#include "publishers/SeesaaPublisher.h"
#include "publishers/WordPressRest.h"
#include "publishers/rpcMT.h"
#include "sources/AmzonSM.h"
#include "sources/YahooSM.h"
#include "sources/YouTubeEmbed.h"
#include "sources/rakutenSM.h"
#include "sources/rssM.h"

#include <memory>
#include <utility>

namespace vellumar {

ComposerServices makeComposerServices(const Environment &env, EditorFields &fields,
                                      std::function<void(const QString &)> notify)
{
    ComposerServices services;
    // Content sources.
    services.findYouTubeEmbed = [&env](const QString &keyword) { return FindYouTubeEmbed(keyword, env); };
    services.fetchFeedDigest = [&env](const QString &feed) { return FetchFeedDigest(feed, env); };
    services.searchYahooBlogs = [&env](const QString &k, qint16 n) { return SearchYahooBlogs(k, n, env); };
    // Each product block reads its box first and the typed id only when the box is ticked.
    services.fetchRakutenItems = [&env, &fields](const QString &k, qint16 n) {
        const bool wanted = fields.isTicked(CheckBox::Check3);
        return FetchRakutenItems(wanted, wanted ? fields.text(Field::Rakutenid) : QString(), k, n, env);
    };
    services.fetchAmazonItems = [&env, &fields](const QString &k) {
        const bool wanted = fields.isTicked(CheckBox::Check1);
        return FetchAmazonItems(wanted, wanted ? fields.text(Field::Amazonid) : QString(), k, env);
    };
    // Publishers; an unwired one makes the composer raise an UnavailableError naming it.
    // A publish's notice (a WordPress publish that set no category, a browser publish whose
    // log-out page did not load) goes under the completion message.
    auto publishNotice = std::make_shared<QString>();
    auto postId = std::make_shared<QString>();
    const auto browserPublish = [&env, publishNotice, postId](QString (*publish)(PostRequest &, const Environment &)) {
        return [&env, publishNotice, postId, publish](PostRequest &request) {
            publishNotice->clear();
            postId->clear();
            *publishNotice = publish(request, env);
        };
    };
    services.publishJugem = browserPublish(PublishJugem);
    services.publishFc2 = browserPublish(PublishFc2);
    services.publishDtiBlog = browserPublish(PublishDtiBlog);
    services.publishSeesaa = browserPublish(PublishSeesaa);
    services.publishWordPress = [&env, publishNotice, postId](PostRequest &request) {
        publishNotice->clear();
        postId->clear();
        *publishNotice = PublishWordPress(request, env, postId.get());
    };
    services.publishWordPressRest = [&env, publishNotice, postId](PostRequest &request) {
        publishNotice->clear();
        postId->clear();
        *publishNotice = PublishWordPressRest(request, env, postId.get());
    };
    services.lastPostId = [postId] { return *postId; };
    services.notify = [notify = std::move(notify), publishNotice](const QString &message) {
        const QString notice = std::exchange(*publishNotice, QString());
        if (!notify)
            return;
        notify(notice.isEmpty() ? message : message + QStringLiteral("\n") + notice);
    };
    return services;
}

} // namespace vellumar
