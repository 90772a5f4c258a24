#pragma once
// What every operation needs besides its own arguments: the settings and the working
// folder with its code page.
#include "platform/Settings.h"
#include "platform/WorkingFolder.h"

namespace vellumar {

struct Environment {
    explicit Environment(const Settings &s)
        : settings(s), folder(s.workingFolder, CodePage(s.codePage)) {}

    Settings settings;
    WorkingFolder folder;
};

} // namespace vellumar
