#include "shell/SharedSettings.h"

#include "platform/DesktopKeyring.h"
#include "platform/SecretSettings.h"

namespace vellumar {

SharedSettings::SharedSettings(Settings initial, Reader reread)
    : m_current(std::move(initial)), m_reread(reread ? std::move(reread) : Reader(readProgramSettings))
{
}

void SharedSettings::reload()
{
    replace(m_reread());
}

void SharedSettings::replace(Settings settings)
{
    m_current = std::move(settings);
    Q_EMIT settingsChanged();
}

Settings readProgramSettings()
{
    return LoadSettingsWithSecrets(ProgramKeyring().get());
}

std::shared_ptr<SharedSettings> readSharedSettings()
{
    return std::make_shared<SharedSettings>(readProgramSettings());
}

} // namespace vellumar
