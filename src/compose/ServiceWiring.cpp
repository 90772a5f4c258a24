#include "compose/ServiceWiring.h"

#include "compose/EditorFields.h"
#include "platform/Environment.h"
#include "publishers/DtiBlogPublisher.h"
#include "publishers/Fc2Publisher.h"
#include "publishers/JugemPublisher.h"
#include "publishers/SeesaaPublisher.h"
#include "sources/YouTubeEmbed.h"

namespace vellumar {

ComposerServices makeComposerServices(const Environment &env, EditorFields &fields,
                                      std::function<void(const QString &)> notify)
{
    Q_UNUSED(env);
    Q_UNUSED(fields);
    ComposerServices services;
    // Each unit is wired here as it is built; an unwired one makes the composer raise
    // an UnavailableError that names it.
    services.publishFc2 = [&env](PostRequest &request) { PublishFc2(request, env); };
    services.publishDtiBlog = [&env](PostRequest &request) { PublishDtiBlog(request, env); };
    services.publishSeesaa = [&env](PostRequest &request) { PublishSeesaa(request, env); };
    services.notify = std::move(notify);
    services.findYouTubeEmbed = [env](const QString &keyword) { return FindYouTubeEmbed(keyword, env.settings); };
    services.publishJugem = [env](PostRequest &request) { PublishJugem(request, env); };
    return services;
}

} // namespace vellumar
