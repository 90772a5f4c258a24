#pragma once
// `vellumar autopost`: the auto-poster over a rows file with no window. Progress goes to
// stderr, one line per step ("row 2/5 JUGEM: ログイン中"), and a summary at the end; a dry
// run prints each composed article to stdout. SIGINT and SIGTERM stop the run at its next
// wait (a second one ends the program at once). Returns the exit status (CommandLine.h).
#include "compose/AutoPoster.h"
#include "platform/Settings.h"

namespace vellumar {

int runAutoPostCommand(const AutoPostOptions &options, bool fileGiven, Settings settings);

} // namespace vellumar
