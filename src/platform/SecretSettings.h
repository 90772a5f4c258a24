#pragma once
// The API secrets of the settings (the Rakuten access key, the Amazon credential secret,
// the YouTube key) and where they are: in the desktop keyring under their INI key
// ("ids/rakuten_access_key"), or typed into the settings file by hand, which wins (cron
// runs without a keyring). Also the one notice that says where every secret is kept when
// the keyring does not answer.
#include "platform/Settings.h"

#include <QStringList>

namespace vellumar {

class PasswordProtection;
class SecretStore;

// The settings file with its secrets: a secret the file leaves empty comes from keyring
// (none without one). why, when given, receives the keyring's problem when it did not
// answer (empty when it did or was not needed).
Settings LoadSettingsWithSecrets(SecretStore *keyring, const QString &iniPath = Settings::defaultFilePath(),
                                 QString *why = nullptr);

// The secrets that the settings file holds (by INI key), which the window offers to move.
QStringList SecretsInSettingsFile(const QString &iniPath);

// Where the secrets are while the keyring does not answer (why): the key that seals the
// saved passwords and the API secrets. Said once by the preferences window and by
// `vellumar autopost`.
QString SecretPlacesNotice(const QString &why, const PasswordProtection &protection, const QString &iniPath);

} // namespace vellumar
