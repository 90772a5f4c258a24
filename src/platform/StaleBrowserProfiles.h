#pragma once
// The browsers' private profile folders that a run left behind when it was killed with
// its browser: they hold the login id in the browser's autofill. Each profile folder is
// named after the process that made it (its id and start time), so that a later run can
// tell whether that process has ended.
#include <QDir>
#include <QString>

namespace vellumar {

// "vellumar-browser-<process id>-<start time>-": the start of the name of this process's
// profile folders.
QString BrowserProfilePrefix();

// Removes the profile folders in tempFolder (vellumar-browser-<id>-<start>-*) that
// belong to this user and whose process has ended. Never another user's folder, nothing
// through a symbolic link (a link is never followed, inside a profile either), nothing
// when /proc cannot tell which processes run. Returns how many it removed.
int RemoveStaleBrowserProfiles(const QString &tempFolder = QDir::tempPath());

} // namespace vellumar
