#include "sources/AmazonCreatorsToken.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "sources/ServiceCall.h"
#include "sources/SourceText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <map>

namespace vellumar {
namespace {

struct KeptToken {
    QString token;
    QDeadlineTimer usableUntil;
};

// One token per credential and token service, for the life of the process.
std::map<QString, KeptToken> &keptTokens()
{
    static std::map<QString, KeptToken> tokens;
    return tokens;
}

QString keyOf(const Settings &s)
{
    return amazonTokenEndpoint(s) + QLatin1Char('\n') + s.amazonCredentialVersion.trimmed() + QLatin1Char('\n')
        + s.amazonCredentialId + QLatin1Char('\n') + s.amazonCredentialSecret;
}

QString headline() { return SourceText::tr("The Amazon item search (Creators API) failed."); }

QString checkCredential()
{
    return SourceText::tr("Amazon did not accept the credential. Check the settings ids/amazon_credential_id, "
              "ids/amazon_credential_secret and ids/amazon_credential_version (Associates Central, Tools, Creators API).");
}

} // namespace

QString amazonCredentialGeneration(const Settings &s)
{
    static const QStringList known = {QStringLiteral("2.1"), QStringLiteral("2.2"), QStringLiteral("2.3"),
                                      QStringLiteral("3.1"), QStringLiteral("3.2"), QStringLiteral("3.3")};
    const QString version = s.amazonCredentialVersion.trimmed();
    return known.contains(version) ? version.left(1) : QString();
}

QString amazonTokenEndpoint(const Settings &s)
{
    if (!s.amazonTokenEndpoint.trimmed().isEmpty())
        return s.amazonTokenEndpoint.trimmed();
    const QString version = s.amazonCredentialVersion.trimmed();
    if (version == QLatin1String("2.1"))
        return QStringLiteral("https://creatorsapi.auth.us-east-1.amazoncognito.com/oauth2/token");
    if (version == QLatin1String("2.2"))
        return QStringLiteral("https://creatorsapi.auth.eu-south-2.amazoncognito.com/oauth2/token");
    if (version == QLatin1String("2.3"))
        return QStringLiteral("https://creatorsapi.auth.us-west-2.amazoncognito.com/oauth2/token");
    if (version == QLatin1String("3.1"))
        return QStringLiteral("https://api.amazon.com/auth/o2/token");
    if (version == QLatin1String("3.2"))
        return QStringLiteral("https://api.amazon.co.uk/auth/o2/token");
    if (version == QLatin1String("3.3"))
        return QStringLiteral("https://api.amazon.co.jp/auth/o2/token");
    return {};
}

void forgetAmazonCreatorsToken(const Settings &settings)
{
    keptTokens().erase(keyOf(settings));
}

QString amazonCreatorsToken(const Environment &env)
{
    const Settings &s = env.settings;
    if (s.amazonCredentialId.trimmed().isEmpty() || s.amazonCredentialSecret.isEmpty())
        throw InputError(headline(), SourceText::tr("The Creators API needs the settings ids/amazon_credential_id and "
                                        "ids/amazon_credential_secret (Associates Central, Tools, Creators API)."));
    const QString generation = amazonCredentialGeneration(s);
    if (generation.isEmpty())
        throw InputError(headline(), SourceText::tr("The setting ids/amazon_credential_version is \"%1\", which is not a Creators API "
                                        "version. Use the version shown beside the credential (2.1, 2.2, 2.3, 3.1, 3.2 or 3.3).")
                                         .arg(s.amazonCredentialVersion));

    const QString key = keyOf(s);
    const auto kept = keptTokens().find(key);
    if (kept != keptTokens().end() && !kept->second.usableUntil.hasExpired())
        return kept->second.token;

    env.reportStep(SourceText::tr("Getting an Amazon token (Creators API)"));
    ServiceRequest request;
    request.method = QStringLiteral("POST");
    request.url = amazonTokenEndpoint(s);
    request.secrets = {s.amazonCredentialSecret};
    request.carriesCredentials = true;
    if (generation == QLatin1String("2")) {
        request.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}};
        request.body = QStringLiteral("grant_type=client_credentials&client_id=%1&client_secret=%2&scope=%3")
                           .arg(queryValue(s.amazonCredentialId.trimmed()), queryValue(s.amazonCredentialSecret),
                                queryValue(QStringLiteral("creatorsapi/default")))
                           .toUtf8();
    } else {
        request.headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
        request.body = QJsonDocument(QJsonObject{{QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                                                 {QStringLiteral("client_id"), s.amazonCredentialId.trimmed()},
                                                 {QStringLiteral("client_secret"), s.amazonCredentialSecret},
                                                 {QStringLiteral("scope"), QStringLiteral("creatorsapi::default")}})
                           .toJson(QJsonDocument::Compact);
    }

    const ServiceAnswer answer = callService(request, headline(), env);
    const QString said = maskSecrets(serviceErrorText(answer.json), request.secrets);
    if (answer.status == 400 || answer.status == 401 || answer.status == 403)
        throw NetworkError(headline(), checkCredential() + detailLine(said));
    if (answer.status != 200)
        throw NetworkError(headline(), describeHttpStatus(request.url, answer.status) + QLatin1Char('\n')
                                           + SourceText::tr("Check the setting services/amazon_token_endpoint, or try again later.")
                                           + detailLine(said));
    const QJsonObject object = answer.json.object();
    const QString token = object.value(QLatin1String("access_token")).toString();
    if (token.isEmpty())
        throw NetworkError(headline(), SourceText::tr("Amazon's token service gave no token. Check the setting services/amazon_token_endpoint."));

    // Kept until 30 s before it runs out (an hour when the service does not say).
    const qint64 lifetimeMs = 1000 * qint64(object.value(QLatin1String("expires_in")).toDouble(3600));
    keptTokens()[key] = {token, QDeadlineTimer(std::max<qint64>(0, lifetimeMs - 30000))};
    return token;
}

} // namespace vellumar
