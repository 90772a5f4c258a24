#include "compose/CloseCommand.h"

#include "model/EditorFields.h"
#include "platform/browser/BrowserLauncher.h"
#include "platform/Progress.h"

#include <QCoreApplication>

namespace vellumar {

QString ShortenedUrl(const QString &url)
{
    return url.size() <= 10 ? QString() : url.left(url.size() - 10);
}

void RunCloseCommand(const EditorFields &fields, BrowserLauncher &launcher, const std::function<void()> &unloadEditor,
                     Progress *progress)
{
    if (progress)
        progress->step(QCoreApplication::translate("Progress", "Opening the blog in the browser"), 0, 0);
    launcher.launchDetached(ShortenedUrl(fields.text(Field::Url)));
    if (unloadEditor)
        unloadEditor();
}

} // namespace vellumar
