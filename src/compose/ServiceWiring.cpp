#include "compose/ServiceWiring.h"

#include "compose/EditorFields.h"
#include "platform/Environment.h"
#include "publishers/JugemPublisher.h"
#include "sources/AmzonSM.h"
#include "sources/YahooSM.h"
#include "sources/YouTubeEmbed.h"
#include "sources/rakutenSM.h"
#include "sources/rssM.h"

namespace vellumar {

ComposerServices makeComposerServices(const Environment &env, EditorFields &fields,
                                      std::function<void(const QString &)> notify)
{
    ComposerServices services;
    // Content sources.
    services.findYouTubeEmbed = [&env](const QString &keyword) { return FindYouTubeEmbed(keyword, env.settings); };
    services.fetchFeedDigest = [&env](const QString &feed) { return FetchFeedDigest(env, feed); };
    services.searchYahooBlogs = [&env](const QString &k, qint16 n) { return SearchYahooBlogs(env, k, n); };
    services.fetchRakutenItems = [&env, &fields](const QString &k, qint16 n) { return FetchRakutenItems(env, fields, k, n); };
    services.fetchAmazonItems = [&env, &fields](const QString &k) { return FetchAmazonItems(env, fields, k); };
    // Publishers; an unwired one makes the composer raise an UnavailableError naming it.
    services.publishJugem = [&env](PostRequest &request) { PublishJugem(request, env); };
    services.notify = std::move(notify);
    return services;
}

} // namespace vellumar
