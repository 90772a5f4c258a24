#pragma once
// The close command: opens the blog, the endpoint URL in url less its last 10 characters,
// in a browser that stays after the program ends, then unloads the editor (which ends the
// program). When the browser cannot be started it throws and the editor stays; so it
// does (InputError) when the shortened address is not an http or https address.
#include <QString>
#include <functional>

namespace vellumar {

class BrowserLauncher;
class EditorFields;
class Progress;

// url without its last 10 UTF-16 code units; 10 or fewer give the empty address.
QString ShortenedUrl(const QString &url);

// Reports its step to progress when one is given.
void RunCloseCommand(const EditorFields &fields, BrowserLauncher &launcher,
                     const std::function<void()> &unloadEditor, Progress *progress = nullptr);

} // namespace vellumar
