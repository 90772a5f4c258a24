#pragma once
// The program's own wiring: the real content sources and publishers for the composer.
#include "compose/ComposeAndPublish.h"

namespace vellumar {

// env and fields must outlive the returned services.
ComposerServices makeComposerServices(const Environment &env, EditorFields &fields,
                                      std::function<void(const QString &)> notify);

} // namespace vellumar
