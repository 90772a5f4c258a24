#include "app/ProgramStart.h"

#include "app/Translations.h"
#include "platform/CoreDumps.h"
#include "platform/PrivateFiles.h"
#include "platform/StaleBrowserProfiles.h"

#include <QCoreApplication>

namespace vellumar {
namespace {

void nameProgram(const QString &name)
{
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(VELLUMAR_VERSION_MAJOR)
                                                .arg(VELLUMAR_VERSION_MINOR)
                                                .arg(VELLUMAR_VERSION_PATCH));
}

} // namespace

Settings startProgram(const QString &name, const QString &settingsFile)
{
    nameProgram(name);
    installTranslations(Settings::readLanguage(settingsFile));
    return Settings::load(settingsFile);
}

void startProgramWithoutSettings(const QString &name)
{
    nameProgram(name);
    installTranslations(Settings::defaults().uiLanguage);
}

QString prepareRun(const Settings &settings)
{
    RefuseCoreDumps();
    RemoveStaleBrowserProfiles();
    return PrepareWorkingFolder(settings.workingFolder);
}

} // namespace vellumar
