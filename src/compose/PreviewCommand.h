#pragma once
// The editor's 「プレビュー」: composes the article exactly as "ブログへ投稿" would
// (fetching the sources) and shows it as a local HTML page in the configured browser,
// started detached as the close command starts its own. Nothing is posted. Writes
// "\preview.html" in the working folder (mode 0600), replaced at each preview.
#include "compose/ComposeAndPublish.h"

#include <QString>

namespace vellumar {

class BrowserLauncher;

// Returns the page's path. Throws what ComposeAndPublish throws before its publish,
// FileError when the page cannot be written, BrowserError when no browser starts.
QString RunPreview(EditorFields &fields, const Environment &env, const ComposerServices &services,
                   const PostOptions &options, BrowserLauncher &launcher);

// The page: the title, the service and address, the category, the tags and the body as
// the publisher sends it (without the composer's CDATA wrapper), in UTF-8.
QByteArray previewPage(const PostRequest &article, const QString &serviceName);

} // namespace vellumar
