#pragma once
// A progress listener for tests: records each step as the progress window would show it
// ("WordPress: creating the draft (1/4)"), and can run a callback at each step (to ask
// for a stop once a run has reached a given step).
#include "platform/Progress.h"

#include <QStringList>
#include <functional>

namespace vellumar::test {

class RecordingProgress : public Progress {
public:
    void step(const QString &text, int index, int total) override
    {
        const QString shown = total > 0 ? QStringLiteral("%1 (%2/%3)").arg(text).arg(index).arg(total) : text;
        steps << shown;
        if (onStep)
            onStep(shown);
    }

    QStringList steps;
    std::function<void(const QString &shown)> onStep;
};

} // namespace vellumar::test
