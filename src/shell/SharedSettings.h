#pragma once
// The settings the windows run their commands with: read once at the start and handed
// from window to window, read again only when asked (after the preferences window has
// saved the settings file), so that every command of a session uses the same values as
// the command line's copy and no command reads the file on its own.
#include "platform/Settings.h"

#include <QObject>
#include <functional>
#include <memory>

namespace vellumar {

class SharedSettings : public QObject {
    Q_OBJECT
public:
    // How the settings are read again: by default readProgramSettings.
    using Reader = std::function<Settings()>;

    explicit SharedSettings(Settings initial, Reader reread = {});

    const Settings &current() const { return m_current; }

    // Reads the settings again and, once read, makes them the current ones and emits
    // settingsChanged. Throws what the reader throws (FileError, InputError for a value
    // out of range); the current settings stay as they were then.
    void reload();
    // Makes settings the current ones (a window that already holds the new values) and
    // emits settingsChanged.
    void replace(Settings settings);

Q_SIGNALS:
    void settingsChanged();

private:
    Settings m_current;
    Reader m_reread;
};

// The program's settings: the settings file with the API secrets of the desktop keyring
// (LoadSettingsWithSecrets). Throws as Settings::load.
Settings readProgramSettings();
// A holder of the program's settings, read now.
std::shared_ptr<SharedSettings> readSharedSettings();

} // namespace vellumar
