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
    services.publishJugem = [&env](PostRequest &request) { PublishJugem(request, env); };
    services.publishFc2 = [&env](PostRequest &request) { PublishFc2(request, env); };
    services.publishDtiBlog = [&env](PostRequest &request) { PublishDtiBlog(request, env); };
    services.publishSeesaa = [&env](PostRequest &request) { PublishSeesaa(request, env); };
    // A WordPress publish that set no category says so under the completion message.
    auto wordPressNotice = std::make_shared<QString>();
    auto postId = std::make_shared<QString>();
    services.publishWordPress = [&env, wordPressNotice, postId](PostRequest &request) {
        wordPressNotice->clear();
        postId->clear();
        *wordPressNotice = PublishWordPress(request, env, postId.get());
    };
    services.publishWordPressRest = [&env, wordPressNotice, postId](PostRequest &request) {
        wordPressNotice->clear();
        postId->clear();
        *wordPressNotice = PublishWordPressRest(request, env, postId.get());
    };
    services.lastPostId = [postId] { return *postId; };
    // Product links with the program's own affiliate ids are told of under the first
    // completion message of the process.
    const QString builtInIds = BuiltInIdNotice(
        fields.isTicked(CheckBox::Check1), fields.text(Field::Amazonid), fields.isTicked(CheckBox::Check3),
        fields.text(Field::Rakutenid), env.settings);
    services.notify = [notify = std::move(notify), wordPressNotice, builtInIds](const QString &message) {
        QStringList lines{message};
        lines << std::exchange(*wordPressNotice, QString()) << TakeNoticeOnce(builtInIds);
        lines.removeAll(QString());
        if (notify)
            notify(lines.join(QLatin1Char('\n')));
    };
    return services;
}

} // namespace vellumar
