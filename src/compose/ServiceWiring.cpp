#include "compose/ServiceWiring.h"

#include "compose/EditorFields.h"
#include "platform/Environment.h"

namespace vellumar {

ComposerServices makeComposerServices(const Environment &env, EditorFields &fields,
                                      std::function<void(const QString &)> notify)
{
    Q_UNUSED(env);
    Q_UNUSED(fields);
    ComposerServices services;
    // Each unit is wired here as it is built; an unwired one makes the composer raise
    // an UnavailableError that names it.
    services.notify = std::move(notify);
    return services;
}

} // namespace vellumar
