#include "sources/YouTubeDataSearch.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/MarkupEscape.h"
#include "platform/http/NetworkMessages.h"
#include "sources/ServiceCall.h"
#include "sources/SourceText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace vellumar {
namespace {

const QString &notFound()
{
    static const QString text = QStringLiteral("該当画像はありませんでした。");
    return text;
}

YouTubeEmbed failed(const QString &note) { return {notFound(), note}; }

// The address as oEmbed takes it: with a scheme.
QString withScheme(const QString &address)
{
    return address.contains(QLatin1String("://")) ? address : QStringLiteral("https://") + address;
}

// Data API titles come HTML-escaped; the embed code escapes them once, itself.
QString unescapedTitle(QString title)
{
    title.replace(QLatin1String("&quot;"), QLatin1String("\""));
    title.replace(QLatin1String("&#39;"), QLatin1String("'"));
    title.replace(QLatin1String("&lt;"), QLatin1String("<"));
    title.replace(QLatin1String("&gt;"), QLatin1String(">"));
    title.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return title;
}

YouTubeEmbed byOEmbed(const QString &address, const Environment &env)
{
    env.reportStep(SourceText::tr("Reading the YouTube video (oEmbed)"));
    ServiceRequest request;
    request.url = env.settings.youtubeOEmbed + QStringLiteral("?url=") + queryValue(withScheme(address))
        + QStringLiteral("&format=json");
    try {
        const ServiceAnswer answer = callService(request, QString(), env);
        if (answer.status == 200) {
            const QString html = answer.json.object().value(QLatin1String("html")).toString();
            if (!html.isEmpty())
                return {html, QString()};
            return failed(SourceText::tr("YouTube: the oEmbed answer held no embed code."));
        }
        if (answer.status == 400 || answer.status == 401 || answer.status == 403 || answer.status == 404)
            return failed(SourceText::tr("YouTube: the video address cannot be embedded (no such video, a private one, or "
                             "embedding is switched off for it)."));
        return failed(SourceText::tr("YouTube: oEmbed answered with HTTP status %1.").arg(answer.status));
    } catch (const NetworkError &e) {
        return failed(SourceText::tr("YouTube: the lookup failed.") + QLatin1Char('\n') + e.message());
    }
}

YouTubeEmbed byDataApi(const QString &keyword, const Environment &env)
{
    env.reportStep(SourceText::tr("Searching YouTube (Data API)"));
    const QString key = env.settings.youtubeApiKey.trimmed();
    if (key.isEmpty())
        return failed(SourceText::tr("YouTube: the Data API needs an API key in the setting ids/youtube_api_key."));
    ServiceRequest request;
    request.url = env.settings.youtubeDataApi
        + QStringLiteral("?part=snippet&type=video&videoEmbeddable=true&maxResults=1&regionCode=JP&relevanceLanguage=ja&q=")
        + queryValue(keyword) + QStringLiteral("&key=") + queryValue(key);
    request.secrets = {key};
    request.carriesCredentials = true; // the key is in the address: no redirect to another site
    try {
        const ServiceAnswer answer = callService(request, QString(), env);
        const QString said = maskSecrets(serviceErrorText(answer.json), request.secrets);
        const QString detail = detailLine(said);
        if (answer.status != 200) {
            if (hasErrorCode(answer.json, QStringLiteral("quotaExceeded")) || hasErrorCode(answer.json, QStringLiteral("dailyLimitExceeded")))
                return failed(SourceText::tr("YouTube: today's searches of the API key are used up (YouTube allows 100 searches a day "
                                 "per key). Try again tomorrow, or type a video address into the YouTube box."));
            if (answer.status == 400 || answer.status == 401 || answer.status == 403)
                return failed(SourceText::tr("YouTube: the API key was refused. Check the setting ids/youtube_api_key (a key for "
                                 "the YouTube Data API v3).") + detail);
            return failed(SourceText::tr("YouTube: the search answered with HTTP status %1.").arg(answer.status) + detail);
        }
        const QJsonObject first = answer.json.object().value(QLatin1String("items")).toArray().first().toObject();
        const QString videoId = first.value(QLatin1String("id")).toObject().value(QLatin1String("videoId")).toString();
        static const QRegularExpression idShape(QStringLiteral("^[A-Za-z0-9_-]+$"));
        if (!idShape.match(videoId).hasMatch())
            return failed(SourceText::tr("YouTube: no video was found for the keyword."));
        const QString title = first.value(QLatin1String("snippet")).toObject().value(QLatin1String("title")).toString();
        return {youTubeEmbedCode(videoId, unescapedTitle(title)), QString()};
    } catch (const NetworkError &e) {
        return failed(SourceText::tr("YouTube: the lookup failed.") + QLatin1Char('\n') + maskSecrets(e.message(), request.secrets));
    }
}

} // namespace

bool isYouTubeVideoAddress(const QString &text)
{
    static const QRegularExpression address(
        QStringLiteral("^(https?://)?((www|m)\\.)?(youtube\\.com/(watch\\?(.*&)?v=|shorts/)|youtu\\.be/)[A-Za-z0-9_-]+"),
        QRegularExpression::CaseInsensitiveOption);
    return address.match(text.trimmed()).hasMatch();
}

bool findsYouTubeWithoutBrowser(const QString &keyword, const Settings &settings)
{
    return isYouTubeVideoAddress(keyword) || usesYouTubeDataApi(settings);
}

YouTubeEmbed FindYouTubeEmbedWithoutBrowser(const QString &keyword, const Environment &env)
{
    if (isYouTubeVideoAddress(keyword))
        return byOEmbed(keyword.trimmed(), env);
    return byDataApi(keyword, env);
}

QString youTubeEmbedCode(const QString &videoId, const QString &title)
{
    return QStringLiteral("<iframe width=\"200\" height=\"113\" src=\"https://www.youtube.com/embed/%1?feature=oembed\" "
                          "frameborder=\"0\" allow=\"accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; "
                          "picture-in-picture; web-share\" referrerpolicy=\"strict-origin-when-cross-origin\" "
                          "allowfullscreen title=\"%2\"></iframe>")
        .arg(videoId, escapeQuotedAttribute(title));
}

} // namespace vellumar
