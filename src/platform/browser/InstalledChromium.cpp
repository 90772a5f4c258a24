#include "platform/browser/InstalledChromium.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vellumar {

QString installedChromium()
{
    const QString debian = QStringLiteral("/usr/lib/chromium/chromium");
    const QFileInfo info(debian);
    if (info.isFile() && info.isExecutable())
        return debian;
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

} // namespace vellumar
