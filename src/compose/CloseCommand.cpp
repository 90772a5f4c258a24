#include "compose/CloseCommand.h"

#include "model/EditorFields.h"
#include "platform/browser/BrowserLauncher.h"
#include "platform/Progress.h"
#include "platform/WebAddress.h"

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
    // Only a web address is opened (a url of 10 characters or fewer opens a blank page).
    const QString address = ShortenedUrl(fields.text(Field::Url));
    if (!address.isEmpty())
        RequireWebAddress(address);
    launcher.launchDetached(address);
    if (unloadEditor)
        unloadEditor();
}

} // namespace vellumar
