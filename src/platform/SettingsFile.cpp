#include "platform/SettingsFile.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "platform/SettingKeys.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace vellumar {
QHash<QString, QString> ReadSettingValues(const QString &iniPath)
{
    QHash<QString, QString> values;
    if (!QFileInfo::exists(iniPath))
        return values;
    const QSettings ini(iniPath, QSettings::IniFormat);
    for (const QString &key : ini.allKeys()) {
        values.insert(key, readSettingText(ini, key).value_or(QString()));
    }
    return values;
}

void WriteSettingValues(const QString &iniPath, const QHash<QString, QString> &changes)
{
    MakePrivateFolders(QFileInfo(iniPath).absolutePath());
    // A file that is to hold a secret is its owner's only before the secret is written
    // (QSettings writes through a new file that takes the old one's rights).
    bool secret = false;
    for (const QString &key : SecretSettingKeys())
        secret = secret || !changes.value(key).isEmpty();
    if (secret) {
        QFile file(iniPath);
        if (file.open(QIODevice::Append))
            file.close();
        QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            if (change.value().isEmpty())
                ini.remove(change.key());
            else
                ini.setValue(change.key(), change.value());
        }
        for (const QString &key : SecretSettingKeys())
            secret = secret || !ini.value(key).toString().isEmpty();
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw FileError(QCoreApplication::translate("SettingsFile", "The settings file \"%1\" could not be written. "
                                                                        "Check that you may write to its folder.")
                                .arg(iniPath));
    }
    if (secret)
        QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace vellumar
