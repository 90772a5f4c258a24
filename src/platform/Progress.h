#pragma once
// Where a run tells what it is doing: the progress window shows it, the command line
// prints it, tests record it. The core reports through Environment::progress and never
// knows which of these listens.
#include <QString>

namespace vellumar {

class Progress {
public:
    virtual ~Progress() = default;
    // A new step in words ("WordPress: 下書きを作成"); index and total count the steps
    // (from 1) where their number is known, else both are 0. Must not throw.
    virtual void step(const QString &text, int index, int total) = 0;
};

} // namespace vellumar
