#pragma once
// What every operation needs besides its own arguments: the settings, the working
// folder with its code page, and where progress goes.
#include "platform/ParallelWork.h"
#include "platform/Progress.h"
#include "platform/Settings.h"
#include "platform/WorkingFolder.h"

namespace vellumar {

struct Environment {
    explicit Environment(const Settings &s)
        : settings(s), folder(s.workingFolder, CodePage(s.codePage)) {}

    // Tells the listener, if any, which step the run is at (see Progress::step); from a
    // work of runAtOnce, on the thread that runs the works (ParallelWork.h).
    void reportStep(const QString &text, int index = 0, int total = 0) const
    {
        if (progress)
            reportStepTo(*progress, text, index, total);
    }

    Settings settings;
    WorkingFolder folder;
    Progress *progress = nullptr; // not owned; may be null
};

} // namespace vellumar
