#include "platform/SecretSettings.h"

#include "platform/PasswordProtection.h"
#include "platform/SecretStore.h"
#include "platform/SettingKeys.h"
#include "platform/SettingsFile.h"

#include <QCoreApplication>

namespace vellumar {

Settings LoadSettingsWithSecrets(SecretStore *keyring, const QString &iniPath, QString *why)
{
    if (why)
        why->clear();
    if (!keyring)
        return Settings::load(iniPath);
    return Settings::load(iniPath, [keyring, why](const QString &key) {
        const SecretStore::Lookup found = keyring->read(key);
        if (found.outcome == SecretStore::Outcome::Unreachable && why && why->isEmpty())
            *why = found.problem;
        return found.outcome == SecretStore::Outcome::Found ? QString::fromUtf8(found.value) : QString();
    });
}

QStringList SecretsInSettingsFile(const QString &iniPath)
{
    const QHash<QString, QString> values = ReadSettingValues(iniPath);
    QStringList found;
    for (const QString &key : SecretSettingKeys()) {
        if (!values.value(key).isEmpty())
            found << key;
    }
    return found;
}

QString SecretPlacesNotice(const QString &why, const PasswordProtection &protection, const QString &iniPath)
{
    return QCoreApplication::translate(
               "SecretSettings",
               "The desktop keyring does not answer (%1), so secrets are kept without it: the key that seals the "
               "saved passwords is %2; the API secrets (楽天 access key, Amazon credential secret, YouTube key) are "
               "read from the settings file \"%3\" only.")
        .arg(why, protection.keyPlace(why), iniPath);
}

} // namespace vellumar
