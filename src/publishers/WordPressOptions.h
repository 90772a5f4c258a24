#pragma once
// The WordPress post options as both WordPress publishers check and report them: the
// featured image read and checked (type by its first bytes, size) before anything is
// sent, a scheduled time that must lie ahead, and the line that tells what became of
// a draft or a scheduled post.
#include "model/PostOptions.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vellumar {

struct FeaturedImage {
    QString fileName; // the file's own name, as the blog is to store it
    QString mimeType; // image/jpeg, image/png, image/gif or image/webp
    QByteArray bytes;
};

// The largest featured image sent (10 MiB).
inline constexpr qint64 kMaxFeaturedImageBytes = 10 * 1024 * 1024;
// A scheduled post lies at least this far ahead; WordPress publishes a post dated less
// than a minute ahead at once.
inline constexpr qint64 kMinScheduleLeadSeconds = 60;

// The image type its first bytes name (JPEG, PNG, GIF, WebP), or an empty text.
QString imageTypeOf(const QByteArray &head);

// Reads the image at path. Throws InputError naming 「アイキャッチ画像」 when the file is
// missing, unreadable, empty, larger than kMaxFeaturedImageBytes or not one of the four
// types.
FeaturedImage ReadFeaturedImage(const QString &path);

// Throws InputError naming 「予約日時」 when a scheduled post has no time or one less
// than kMinScheduleLeadSeconds ahead of now.
void RequireScheduleAhead(const PostOptions &options);

// Checks the options before anything is sent (the schedule, then the image) and returns
// the image to upload, if any. Throws as above.
std::optional<FeaturedImage> CheckPostOptions(const PostOptions &options);

// The line under the completion message for a draft ("post id 12, not published") or a
// scheduled post (its time in the local time zone and the post id); empty for a post
// published at once.
QString postOutcomeNotice(const PostOptions &options, const QString &postId);

// A moment as the user reads it: local time, "2027-01-05 07:00".
QString shownLocalTime(const QDateTime &moment);

} // namespace vellumar
