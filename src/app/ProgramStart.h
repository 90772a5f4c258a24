#pragma once
// What every run of the program does first, with or without a window, once its
// QCoreApplication (or QApplication) exists: names the program and its version, and
// installs the translations of the configured language (ui/language).
#include <QString>

namespace vellumar {

struct Settings;

void startProgram(const QString &name, const Settings &settings);

} // namespace vellumar
