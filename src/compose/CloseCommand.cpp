#include "compose/CloseCommand.h"

#include "model/EditorFields.h"
#include "platform/BrowserLauncher.h"

namespace vellumar {

QString ShortenedUrl(const QString &url)
{
    return url.size() <= 10 ? QString() : url.left(url.size() - 10);
}

void RunCloseCommand(const EditorFields &fields, BrowserLauncher &launcher, const std::function<void()> &unloadEditor)
{
    launcher.launchDetached(ShortenedUrl(fields.text(Field::Url)));
    if (unloadEditor)
        unloadEditor();
}

} // namespace vellumar
