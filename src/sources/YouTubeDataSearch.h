#pragma once
// The YouTube block without a browser: for a typed video address, the embed code from
// YouTube's oEmbed (services/youtube_oembed, no key); for a keyword under the data-api
// way, the first embeddable video of a YouTube Data API v3 search
// (services/youtube_data_api with ids/youtube_api_key), as an <iframe> in the shape oEmbed
// gives. Any failure gives "該当画像はありませんでした。" with the reason as a note for
// the completion message (the key never in it). No browser, no pause, no file.
#include <QString>

namespace vellumar {

struct Environment;
struct Settings;

struct YouTubeEmbed {
    QString code; // the embed code, or "該当画像はありませんでした。"
    QString note; // why nothing was found; empty when found
};

// youtube.com/watch?v=, youtu.be/ or youtube.com/shorts/ (with or without a scheme).
bool isYouTubeVideoAddress(const QString &text);
// Whether keyword is looked up without the browser: a video address, or the data-api way.
bool findsYouTubeWithoutBrowser(const QString &keyword, const Settings &settings);

// A stop passes on; nothing else is thrown.
YouTubeEmbed FindYouTubeEmbedWithoutBrowser(const QString &keyword, const Environment &env);

// The embed code of video id with title, as oEmbed writes it.
QString youTubeEmbedCode(const QString &videoId, const QString &title);

} // namespace vellumar
