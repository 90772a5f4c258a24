#pragma once
// Whether Chromium can start its sandbox for a user other than root (root runs it with
// --no-sandbox). Chromium needs either user namespaces or Debian's setuid helper
// chrome-sandbox (package chromium-sandbox) next to its binary; without both it exits at
// once, saying why only on its error output.
#include <QString>

namespace vellumar {

// 0 when a child of this process can create a user namespace and map its user into it,
// else the errno of the step that failed. Runs the attempt in a forked child.
int userNamespaceError();

// Empty when Chromium at chromiumPath can start its sandbox for this (non-root) user,
// else a message that names the cause and what to install or enable.
QString chromiumSandboxProblem(const QString &chromiumPath);

} // namespace vellumar
