#include "compose/PreviewCommand.h"

#include "compose/AutoPoster.h"
#include "platform/browser/BrowserLauncher.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/MarkupEscape.h"
#include "platform/PrivateFiles.h"
#include "publishers/WordPressOptions.h"
#include "publishers/WordPressRest.h"

#include <QCoreApplication>
#include <QUrl>

namespace vellumar {
namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Preview)
};

const QString kPreviewFile = QStringLiteral("\\preview.html");

QString row(const QString &caption, const QString &value)
{
    return QStringLiteral("<tr><th>") + escapeText(caption) + QStringLiteral("</th><td>") + escapeText(value)
        + QStringLiteral("</td></tr>\n");
}

QString statusText(const PostOptions &options)
{
    switch (options.status) {
    case PostStatus::Draft: return Text::tr("draft");
    case PostStatus::Scheduled: return Text::tr("scheduled for %1").arg(shownLocalTime(options.scheduledAt));
    case PostStatus::Publish: break;
    }
    return Text::tr("published at once");
}

void writePrivately(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!WritePrivateFileAtomically(path, bytes, &error))
        throw FileError(Text::tr("The preview could not be written to \"%1\".").arg(path) + QLatin1Char('\n')
                        + Text::tr("Check the working folder's permissions and free space.") + QLatin1Char('\n')
                        + QStringLiteral("詳細: ") + error);
}

} // namespace

QByteArray previewPage(const PostRequest &article, const QString &serviceName)
{
    const PostOptions &o = article.options;
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + escapeText(article.title) + QStringLiteral("</title>\n<style>body{max-width:46em;margin:1em auto;padding:0 1em;"
                                                     "font-family:sans-serif}table.post{border-collapse:collapse;margin-bottom:1em;"
                                                     "color:#444}table.post th{text-align:left;padding-right:1em}"
                                                     "article{border-top:1px solid #ccc;padding-top:1em}</style>\n</head>\n<body>\n")
        + QStringLiteral("<p><strong>") + escapeText(Text::tr("Preview: nothing has been posted.")) + QStringLiteral("</strong></p>\n")
        + QStringLiteral("<h1>") + escapeText(article.title) + QStringLiteral("</h1>\n<table class=\"post\">\n")
        + row(Text::tr("Service"), serviceName + QStringLiteral(" (") + article.endpointUrl + QLatin1Char(')'))
        + row(Text::tr("Category"), article.category.isEmpty() ? Text::tr("(none)") : article.category)
        + row(Text::tr("Tags"), o.tags.isEmpty() ? Text::tr("(none)") : o.tags.join(QStringLiteral(", ")))
        + row(Text::tr("Status"), statusText(o));
    if (!o.featuredImage.isEmpty())
        page += row(Text::tr("Featured image"), o.featuredImage);
    // The article's HTML as the publisher sends it, between two marks a test can find.
    page += QStringLiteral("</table>\n<article>\n<!--vellumar-body-->") + restArticleContent(article.body)
        + QStringLiteral("<!--/vellumar-body-->\n</article>\n</body>\n</html>\n");
    return page.toUtf8();
}

QString RunPreview(EditorFields &fields, const Environment &env, const ComposerServices &services,
                   const PostOptions &options, BrowserLauncher &launcher)
{
    const PostRequest article = ComposeArticle(fields, env, services, options);
    MakePrivateFolders(env.folder.path());
    const QString path = env.folder.filePath(kPreviewFile);
    writePrivately(path, previewPage(article, serviceName(article.endpointUrl, env)));
    launcher.launchDetached(QUrl::fromLocalFile(path).toString());
    return path;
}

} // namespace vellumar
