#include "sources/AmazonCreatorsSearch.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "sources/AmazonCreatorsToken.h"
#include "sources/ItemBlocks.h"
#include "sources/ServiceCall.h"
#include "sources/SourceText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace vellumar {
namespace {

// The value at a dotted path of objects ("itemInfo.title.displayValue").
QJsonValue at(QJsonValue value, const char *path)
{
    for (const QString &key : QString::fromLatin1(path).split(QLatin1Char('.')))
        value = value.toObject().value(key);
    return value;
}

AmazonBlockItem blockItemOf(const QJsonValue &item)
{
    return {at(item, "detailPageURL").toString(), at(item, "images.primary.medium.url").toString(),
            at(item, "itemInfo.title.displayValue").toString(),
            at(at(item, "offersV2.listings").toArray().first(), "price.money.displayAmount").toString()};
}

[[noreturn]] void refuse(const QString &headline, const ServiceAnswer &answer, const Settings &settings,
                         const QStringList &secrets)
{
    const QString said = maskSecrets(serviceErrorText(answer.json), secrets);
    QString why;
    if (answer.status == 401 || answer.status == 403)
        why = SourceText::tr("Amazon did not give access to the Creators API (HTTP status %1). Amazon allows the API only to "
                 "associates with qualifying sales in the recent past: see Associates Central. Check also the setting "
                 "ids/amazon_credential_id.")
                  .arg(answer.status);
    else if (answer.status == 429)
        why = SourceText::tr("Amazon answered that there were too many calls (HTTP status 429). Wait a while and try again.");
    else if (answer.status >= 500)
        why = SourceText::tr("Amazon's Creators API is not working at the moment (HTTP status %1). Try again later.").arg(answer.status);
    else
        why = describeHttpStatus(settings.amazonCreatorsEndpoint, answer.status) + QLatin1Char('\n')
            + SourceText::tr("Check the associate tag and the settings services/amazon_creators_endpoint and services/amazon_marketplace.");
    throw NetworkError(headline, why + detailLine(said));
}

} // namespace

QByteArray amazonSearchItemsBody(const QString &partnerTag, const QString &keyword, int itemCount)
{
    const QJsonObject body{
        {QStringLiteral("keywords"), keyword},
        {QStringLiteral("partnerTag"), partnerTag},
        {QStringLiteral("itemCount"), itemCount},
        {QStringLiteral("resources"), QJsonArray{QStringLiteral("images.primary.medium"), QStringLiteral("itemInfo.title"),
                                                 QStringLiteral("offersV2.listings.price")}},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

bool FetchAmazonCreatorsItems(bool wanted, const QString &typedTag, const QString &keyword, qint16 count,
                              const Environment &env)
{
    if (!wanted)
        return false;
    const Settings &s = env.settings;
    const QString headline = SourceText::tr("The Amazon item search (Creators API) failed.");
    // The built-in tag is not the user's, and the Creators API takes only the credential
    // owner's own.
    const QString partnerTag = (typedTag.isEmpty() ? s.amazonAssociateTag : typedTag).trimmed();
    if (partnerTag.isEmpty() || partnerTag == Settings().amazonAssociateTag)
        throw InputError(headline, SourceText::tr("No associate tag: type yours into 「amazonアソシエイト」 or set ids/amazon_associate_tag."));

    const QString token = amazonCreatorsToken(env);
    const int itemCount = std::clamp<int>(count, 1, 10);
    env.reportStep(itemCount == count ? SourceText::tr("Searching Amazon (Creators API)")
                                      : SourceText::tr("Searching Amazon (Creators API); 「取込数」 %1 taken as %2 (1 to 10)")
                                            .arg(count)
                                            .arg(itemCount));

    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.url = s.amazonCreatorsEndpoint + QStringLiteral("/catalog/v1/searchItems");
    const QString generation = amazonCredentialGeneration(s);
    const QString authorization = generation == QLatin1String("2")
        ? QStringLiteral("Bearer %1, Version %2").arg(token, s.amazonCredentialVersion.trimmed())
        : QStringLiteral("Bearer %1").arg(token);
    request.headers = {{QStringLiteral("Authorization"), authorization},
                       {QStringLiteral("x-marketplace"), s.amazonMarketplace},
                       {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    request.body = amazonSearchItemsBody(partnerTag, keyword, itemCount);
    request.secrets = {token, s.amazonCredentialSecret};

    const ServiceAnswer answer = callService(request, headline, env);
    writeMaskedDump(QStringLiteral("\\xxx.txt"), {answer.text}, request.secrets, env);
    if (answer.status == 401)
        forgetAmazonCreatorsToken(s); // the next run asks for a new one
    if (answer.status == 404)
        return writeAmazonBlock({}, env);
    if (answer.status != 200)
        refuse(headline, answer, s, request.secrets);
    if (!answer.json.isObject())
        throw NetworkError(headline, SourceText::tr("Amazon's answer could not be read. Check the setting services/amazon_creators_endpoint."));

    QList<AmazonBlockItem> items;
    for (const QJsonValue &item : at(answer.json.object(), "searchResult.items").toArray())
        items << blockItemOf(item);
    return writeAmazonBlock(items, env);
}

} // namespace vellumar
