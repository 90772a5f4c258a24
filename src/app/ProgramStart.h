#pragma once
// What every run of the program does first, with or without a window, once its
// QCoreApplication (or QApplication) exists: names the program and its version, and
// installs the translations of the configured language (ui/language).
#include "platform/Settings.h"

#include <QString>

namespace vellumar {

// Names the program, installs the settings file's language and reads the settings.
// Throws FileError naming every key whose value cannot be used, worded in that language.
Settings startProgram(const QString &name, const QString &settingsFile = Settings::defaultFilePath());

// Names the program and installs the default language, reading no settings: for --help
// and --version, which work whatever the settings file holds.
void startProgramWithoutSettings(const QString &name);

// What a run that may hold passwords (the windows, autopost; never --help or --version)
// does next: refuses core dumps, makes the working folder ready (PrepareWorkingFolder)
// and removes the browser profiles that killed runs left behind. Returns the working
// folder's one-line warning, or the empty text; throws FileError when the working folder
// cannot be used.
QString prepareRun(const Settings &settings);

} // namespace vellumar
