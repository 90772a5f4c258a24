#pragma once
// The open-file dialog of the settings-file command (menu 設定読み込み(&O)) and the
// command itself: pick a text file, then load its field sets into the editor.
#include "platform/PasswordProtection.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace vellumar {

class EditorFields;
struct Environment;

// Asks for a settings file; nothing when the user cancels.
using SettingsFileChooser = std::function<std::optional<QString>(QWidget *parent)>;

// The dialog, set up but not shown: title "ファイルを開く", filters
// "テキストファイル(*.txt)" (selected) and "すべてのファイル(*.*)", an existing file only,
// starting at the root folder.
std::unique_ptr<QFileDialog> MakeSettingsFileDialog(QWidget *parent);

// Shows that dialog modally; the chosen path, or nothing when it is cancelled.
std::optional<QString> ChooseSettingsFile(QWidget *parent);

// The settings-file command: choose a file and load it with LoadFieldSets; a cancelled
// choice changes nothing. Throws what LoadFieldSets throws.
void LoadChosenSettingsFile(QWidget *parent, EditorFields &fields, const Environment &env,
                            const SettingsFileChooser &choose = ChooseSettingsFile,
                            const PasswordProtection &protection = PasswordProtection());

} // namespace vellumar
