#pragma once
// The windows' start when the settings file holds a value that cannot be used (the
// settings reader refuses it): instead of ending at once, the message, which names each
// key and the file, offers 「環境設定を開く...」. That opens the preferences window on the
// file's values, the refused ones shown as written and checked on OK as ever; once it has
// saved, the settings are read again. (`vellumar autopost` keeps failing with the message
// and its exit status.)
#include "platform/Settings.h"
#include "shell/PreferencesWindow.h"

#include <functional>
#include <optional>

namespace vellumar {

// Runs read until it returns, offering the preferences window of preferences() after each
// FileError it throws (the settings reader's refusal of a value). Nothing when the user
// ends the program instead: 終了 in the message, or the preferences window closed without
// saving. Each refusal is written to stderr too. Anything else read throws goes to the
// caller.
std::optional<Settings> ReadSettingsOfferingPreferences(const std::function<Settings()> &read,
                                                        const std::function<PreferencesOptions()> &preferences);

} // namespace vellumar
