#include "app/ProgramStart.h"

#include "app/Translations.h"
#include "platform/CoreDumps.h"
#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "platform/StaleBrowserProfiles.h"

#include <QCoreApplication>

namespace vellumar {

void startProgram(const QString &name, const Settings &settings)
{
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(VELLUMAR_VERSION_MAJOR)
                                                .arg(VELLUMAR_VERSION_MINOR)
                                                .arg(VELLUMAR_VERSION_PATCH));
    installTranslations(settings.uiLanguage);
}

QString prepareRun(const Settings &settings)
{
    RefuseCoreDumps();
    RemoveStaleBrowserProfiles();
    return PrepareWorkingFolder(settings.workingFolder);
}

} // namespace vellumar
