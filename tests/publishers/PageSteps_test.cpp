// What a browser publisher's failure and stop carry about the save, by the step they came
// at: nothing before the save; "maybe posted" once the save has begun; "posted" once its
// page has loaded (a failure at the log-out after it, say).
#include "publishers/PageSteps.h"

#include "fakes/ErrorOf.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/RunControl.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vellumar;
using namespace vellumar::test;

namespace {

TEST(PageSteps, AFailureOrAStopCarriesWhatTheSaveLeft)
{
    const struct {
        const char *name;
        PageStep reached;
        bool saved;
        std::optional<BlogOutcome::Kind> kind;
    } cases[] = {
        {"failure while entering the body", PageStep::Body, false, std::nullopt},
        {"failure while saving", PageStep::Save, false, BlogOutcome::Kind::MaybePosted},
        {"failure at the log-out after the save", PageStep::LogOut, true, BlogOutcome::Kind::Posted},
    };
    TempFolder folder;
    const Environment env(testSettings(folder.path()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto carries = [&c](const QList<BlogOutcome> &outcomes) {
            ASSERT_EQ(outcomes.size(), c.kind ? 1 : 0);
            if (c.kind) {
                EXPECT_EQ(outcomes[0].kind, *c.kind);
            }
        };
        PageSteps steps(env, "FC2");
        for (int step = int(PageStep::StartBrowser); step <= int(c.reached); ++step) {
            steps.begin(PageStep(step));
            if (PageStep(step) == PageStep::Save && c.saved)
                steps.saved();
        }
        const BrowserError e = errorOf<BrowserError>([&] { steps.fail(BrowserError(QStringLiteral("no element"))); });
        carries(e.outcomes());
        RunControl::clearStop();
        RunControl::requestStop();
        const RunStopped stop = errorOf<RunStopped>([&] { RunControl::throwIfStopRequested(); });
        carries(stop.outcomes());
        RunControl::clearStop();
    }
}

} // namespace
