#pragma once
// The program's command line. `vellumar` with no arguments starts the windows (main.cpp);
// every other form is handled here without a window or a display:
//   vellumar --help | --version
//   vellumar autopost [--file PATH] [--rows LIST] [--again] [--dry-run] [--interval SECONDS]
//                     [--schedule START [--every DURATION] | --status draft] [--tags LIST]
// Exit status: 0 every chosen row published or skipped, 1 a row failed or the run could
// not start, 2 a bad command line, 130 stopped by SIGINT or SIGTERM.

#include "platform/Settings.h"

namespace vellumar {

// True when the program was given arguments, so that runCommandLine handles it.
bool hasCommandLine(int argc, char **argv);

// Parses and runs the command line with a QCoreApplication; returns the exit status.
// --help (-h, --help-all) and --version read no settings; any other form reads the
// settings file first and ends with status 1, naming the key, when a value is bad.
int runCommandLine(int argc, char **argv, const QString &settingsFile = Settings::defaultFilePath());

} // namespace vellumar
