#pragma once
// What a WordPress post may carry beyond the seven texts: tags, a draft or a scheduled
// date, a featured image. The other services have no place for them.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vellumar {

enum class PostStatus {
    Publish,   // published at once (the specified steps)
    Draft,     // saved as a draft, not published
    Scheduled, // published by WordPress at scheduledAt
};

struct PostOptions {
    QStringList tags;                       // names as typed, each once, none empty
    PostStatus status = PostStatus::Publish;
    QDateTime scheduledAt;                  // the moment of a scheduled post
    QString featuredImage;                  // path of a local image file; empty: none

    bool isEmpty() const { return tags.isEmpty() && status == PostStatus::Publish && featuredImage.isEmpty(); }
};

// "a, b,,c" as {"a", "b", "c"}: split at commas (ASCII or ideographic), blanks around
// each name dropped, empty names and repeats left out.
inline QStringList splitTagList(const QString &text)
{
    QStringList tags;
    for (QString part : QString(text).replace(QChar(0x3001), QLatin1Char(',')).replace(QChar(0xFF0C), QLatin1Char(','))
                            .split(QLatin1Char(','))) {
        part = part.trimmed();
        if (!part.isEmpty() && !tags.contains(part))
            tags << part;
    }
    return tags;
}

} // namespace vellumar
