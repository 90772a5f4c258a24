#include "publishers/WordPressOptions.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace vellumar {
namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(PostOptions)
};

[[noreturn]] void refuseImage(const QString &path, const QString &why)
{
    throw InputError(Text::tr("The featured image cannot be used."),
                     Text::tr("「アイキャッチ画像」 \"%1\": %2").arg(path, why) + QLatin1Char('\n')
                         + Text::tr("Choose a JPEG, PNG, GIF or WebP file of at most %1 MB in 「投稿オプション」.")
                               .arg(kMaxFeaturedImageBytes / (1024 * 1024)));
}

} // namespace

QString imageTypeOf(const QByteArray &head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return QString();
}

FeaturedImage ReadFeaturedImage(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        refuseImage(path, Text::tr("the file does not exist."));
    // The size first, so that a huge file is never read.
    if (info.size() > kMaxFeaturedImageBytes)
        refuseImage(path, Text::tr("the file is %1 MB, more than the %2 MB allowed.")
                              .arg(QString::number(double(info.size()) / (1024 * 1024), 'f', 1))
                              .arg(kMaxFeaturedImageBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuseImage(path, Text::tr("the file cannot be read (%1).").arg(file.errorString()));
    FeaturedImage image{info.fileName(), QString(), file.read(kMaxFeaturedImageBytes + 1)};
    if (image.bytes.isEmpty())
        refuseImage(path, Text::tr("the file is empty."));
    if (image.bytes.size() > kMaxFeaturedImageBytes)
        refuseImage(path, Text::tr("the file grew beyond %1 MB while it was read.").arg(kMaxFeaturedImageBytes / (1024 * 1024)));
    image.mimeType = imageTypeOf(image.bytes.left(16));
    if (image.mimeType.isEmpty())
        refuseImage(path, Text::tr("the file is not a JPEG, PNG, GIF or WebP image."));
    return image;
}

QString shownLocalTime(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void RequireScheduleAhead(const PostOptions &options)
{
    if (options.status != PostStatus::Scheduled)
        return;
    const QString headline = Text::tr("The post cannot be scheduled.");
    if (!options.scheduledAt.isValid())
        throw InputError(headline, Text::tr("「予約日時」 is empty. Set the date and time of publication in 「投稿オプション」."));
    if (QDateTime::currentDateTimeUtc().secsTo(options.scheduledAt) < kMinScheduleLeadSeconds)
        throw InputError(headline, Text::tr("「予約日時」 (%1) is not in the future.").arg(shownLocalTime(options.scheduledAt))
                                       + QLatin1Char('\n')
                                       + Text::tr("Set a time at least one minute from now in 「投稿オプション」."));
}

std::optional<FeaturedImage> CheckPostOptions(const PostOptions &options)
{
    RequireScheduleAhead(options);
    if (options.featuredImage.isEmpty())
        return std::nullopt;
    return ReadFeaturedImage(options.featuredImage);
}

QString postOutcomeNotice(const PostOptions &options, const QString &postId)
{
    switch (options.status) {
    case PostStatus::Draft:
        return Text::tr("Post id %1; it is not published.").arg(postId);
    case PostStatus::Scheduled:
        return Text::tr("WordPress publishes the post (post id %1) at %2.").arg(postId, shownLocalTime(options.scheduledAt));
    case PostStatus::Publish: break;
    }
    return QString();
}

} // namespace vellumar
