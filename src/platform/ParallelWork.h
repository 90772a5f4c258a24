#pragma once
// Works run at once, each on a long-lived thread of the program's own (a QThread, so that
// an HTTP transfer or a pause can wait there as anywhere), while the calling thread waits
// in its event loop: window events go on meanwhile. The content sources of one article are
// fetched this way, so that their round trips overlap.
// A work must not touch what another work or the caller uses meanwhile, nor Qt objects of
// the caller's thread. A step a work reports (Environment::reportStep) is handed to the
// calling thread and reported there, in the order reported.
#include <QString>
#include <functional>
#include <vector>

namespace vellumar {

class Progress;
struct Environment;

// The threads made at the first use, enough for the works one article's sources make at
// once, nested ones included; more are made only when more works run at once.
constexpr int kWorkThreadsAtFirstUse = 8;

// Runs every work, each on a thread of its own, and here (if given) on the calling thread
// meanwhile, then waits for the works. Returns once all have run. Throws again what the
// first of them threw, here first, then the works in the order given, once every work has ended;
// a stop request ends each work at its next wait, as on any thread. The threads are made
// as needed and kept until the application object goes. Needs a QCoreApplication.
void runAtOnce(const std::vector<std::function<void()>> &works, const std::function<void()> &here = {});

// Reports a step to progress: at once, or, on a thread of runAtOnce, handed to the
// thread that called it. Environment::reportStep goes through here.
void reportStepTo(Progress &progress, const QString &text, int index, int total);

} // namespace vellumar
