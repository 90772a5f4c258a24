#pragma once
// FindYouTubeEmbed: finds a video for keyword in a hidden browser (the home page
// settings services/youtube_home, its form "searchForm", the first result link whose
// markup holds "/watch?", the video page's "embedForm") and returns its embed code, or
// "該当画像はありませんでした。" on any failure. Always quits the browser and pauses
// (settings pauses/end_ms) before it returns. Writes no file.
#include <QString>
#include <functional>

namespace vellumar {

class Browser;
struct Environment;
struct Settings;

// Reports its step to env's progress listener.
QString FindYouTubeEmbed(const QString &keyword, const Environment &env);
QString FindYouTubeEmbed(const QString &keyword, const Settings &settings);
// The same with the browser quit by quit (tests make it fail). A browser that cannot be
// quit ends the lookup as a failure, even after an embed code was read.
QString FindYouTubeEmbed(const QString &keyword, const Environment &env,
                         const std::function<void(Browser &)> &quit);

} // namespace vellumar
