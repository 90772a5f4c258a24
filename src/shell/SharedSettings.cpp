#include "shell/SharedSettings.h"

namespace vellumar {

SharedSettings::SharedSettings(Settings initial, Reader reread)
    : m_current(std::move(initial)), m_reread(reread ? std::move(reread) : Reader([] { return Settings::load(); }))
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

std::shared_ptr<SharedSettings> readSharedSettings()
{
    return std::make_shared<SharedSettings>(Settings::load());
}

} // namespace vellumar
