#include "sources/RakutenIchibaSearch.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "platform/RunControl.h"
#include "sources/ItemBlocks.h"
#include "sources/ServiceCall.h"
#include "sources/SourceText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace vellumar {
namespace {

// When the last call of this process ended; Rakuten counts calls per app and second.
QElapsedTimer &lastCallEnd()
{
    static QElapsedTimer timer;
    return timer;
}

void waitForTurn(int intervalMs)
{
    const QElapsedTimer &last = lastCallEnd();
    if (last.isValid() && last.elapsed() < intervalMs)
        sleepInEventLoop(int(intervalMs - last.elapsed()));
    RunControl::throwIfStopRequested();
}

// "https://blog.example" of "https://blog.example/about": what a browser sends as Origin.
QString originOf(const QString &address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return address.trimmed();
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QString text(const QJsonObject &item, const char *key)
{
    const QJsonValue value = item.value(QLatin1String(key));
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return value.toString();
}

// The first of mediumImageUrls: a text in formatVersion 2, {"imageUrl": ...} in 1.
QString firstImage(const QJsonObject &item)
{
    const QJsonValue first = item.value(QLatin1String("mediumImageUrls")).toArray().first();
    QString image = first.isObject() ? first.toObject().value(QLatin1String("imageUrl")).toString() : first.toString();
    if (image.startsWith(QLatin1String("http://")))
        image.replace(0, 4, QStringLiteral("https"));
    return image;
}

RakutenBlockItem blockItemOf(QJsonObject item)
{
    if (item.value(QLatin1String("Item")).isObject()) // formatVersion 1 wraps each item
        item = item.value(QLatin1String("Item")).toObject();
    RakutenBlockItem out;
    out.name = text(item, "itemName");
    out.link = text(item, "affiliateUrl");
    if (out.link.isEmpty())
        out.link = text(item, "itemUrl");
    out.shopName = text(item, "shopName");
    out.shopLink = text(item, "shopAffiliateUrl");
    if (out.shopLink.isEmpty())
        out.shopLink = text(item, "shopUrl");
    const QString price = text(item, "itemPrice");
    out.price = price.isEmpty() ? QString() : price + QStringLiteral("円");
    out.image = firstImage(item);
    return out;
}

[[noreturn]] void refuse(const QString &headline, const ServiceAnswer &answer, const Settings &settings,
                         const QStringList &secrets)
{
    const QString said = maskSecrets(serviceErrorText(answer.json), secrets);
    QString why;
    switch (answer.status) {
    case 400:
        why = SourceText::tr("Rakuten did not accept the search request. Check the settings "
                 "ids/rakuten_application_id and services/rakuten_ichiba_endpoint.");
        break;
    case 401:
    case 403: {
        const bool aboutAddress = settings.rakutenAppUrl.trimmed().isEmpty() || said.contains(QLatin1String("REFERRER"), Qt::CaseInsensitive)
            || said.contains(QLatin1String("REFERER"), Qt::CaseInsensitive) || said.contains(QLatin1String("ORIGIN"), Qt::CaseInsensitive);
        why = aboutAddress
            ? SourceText::tr("Rakuten refused the call: the app address was not sent or is not the one registered with Rakuten. "
                 "Set ids/rakuten_app_url to the app URL registered on Rakuten's platform.")
            : SourceText::tr("Rakuten refused the key. Check the settings ids/rakuten_application_id and ids/rakuten_access_key "
                 "(the values of the app registered on Rakuten's platform).");
        break;
    }
    case 429:
        why = SourceText::tr("Rakuten answered that there were too many calls (HTTP status 429). Wait a while and try again.");
        break;
    default:
        why = answer.status >= 500
            ? SourceText::tr("Rakuten's item search is not working at the moment (HTTP status %1). Try again later.").arg(answer.status)
            : describeHttpStatus(settings.rakutenIchibaEndpoint, answer.status) + QLatin1Char('\n')
                + SourceText::tr("Check the setting services/rakuten_ichiba_endpoint.");
    }
    throw NetworkError(headline, why + detailLine(said));
}

} // namespace

QString rakutenIchibaSearchUrl(const QString &affiliateId, const QString &keyword, int hits, const Settings &s)
{
    QString url = s.rakutenIchibaEndpoint + QStringLiteral("?applicationId=") + queryValue(s.rakutenApplicationId)
        + QStringLiteral("&accessKey=") + queryValue(s.rakutenAccessKey);
    if (!affiliateId.isEmpty())
        url += QStringLiteral("&affiliateId=") + queryValue(affiliateId);
    return url + QStringLiteral("&keyword=") + queryValue(keyword) + QStringLiteral("&hits=") + QString::number(hits)
        + QStringLiteral("&format=json&formatVersion=2");
}

bool FetchRakutenIchibaItems(bool wanted, const QString &typedId, const QString &keyword, qint16 count,
                             const Environment &env)
{
    if (!wanted)
        return false;
    const Settings &s = env.settings;
    const QString headline = SourceText::tr("The Rakuten item search (item search API) failed.");
    if (s.rakutenApplicationId.trimmed().isEmpty() || s.rakutenAccessKey.trimmed().isEmpty())
        throw InputError(headline, SourceText::tr("The item search API needs the settings ids/rakuten_application_id and "
                                      "ids/rakuten_access_key: the values of the app registered on Rakuten's platform."));

    const int hits = std::clamp<int>(count, 1, 30);
    env.reportStep(hits == count ? SourceText::tr("Searching Rakuten (item search API)")
                                 : SourceText::tr("Searching Rakuten (item search API); 「取込数」 %1 taken as %2 (1 to 30)")
                                       .arg(count)
                                       .arg(hits));

    // The built-in affiliate id is not the user's: without one of theirs the links are the
    // items' own.
    QString affiliateId = typedId.isEmpty() ? s.rakutenAffiliateId : typedId;
    if (affiliateId == Settings().rakutenAffiliateId)
        affiliateId.clear();

    ServiceRequest request;
    request.url = rakutenIchibaSearchUrl(affiliateId, keyword, hits, s);
    request.secrets = {s.rakutenAccessKey};
    request.carriesCredentials = true; // the key is in the address: no redirect to another site
    if (!s.rakutenAppUrl.trimmed().isEmpty())
        request.headers = {{QStringLiteral("Origin"), originOf(s.rakutenAppUrl)},
                           {QStringLiteral("Referer"), s.rakutenAppUrl.trimmed()}};

    waitForTurn(s.rakutenIntervalMs);
    const ServiceAnswer answer = [&] {
        // The next call waits from this one's end, whether it succeeded or not.
        struct MarkEnd {
            ~MarkEnd() { lastCallEnd().start(); }
        } markEnd;
        return callService(request, headline, env);
    }();
    writeMaskedDump(QStringLiteral("\\temp.txt"), {answer.text}, request.secrets, env);

    if (answer.status == 404) // no item found
        return writeRakutenBlock({}, env);
    if (answer.status != 200)
        refuse(headline, answer, s, request.secrets);
    if (!answer.json.isObject())
        throw NetworkError(headline, SourceText::tr("Rakuten's answer could not be read. Check the setting services/rakuten_ichiba_endpoint."));

    QList<RakutenBlockItem> items;
    for (const QJsonValue &item : answer.json.object().value(QLatin1String("Items")).toArray())
        items << blockItemOf(item.toObject());
    return writeRakutenBlock(items, env);
}

} // namespace vellumar
