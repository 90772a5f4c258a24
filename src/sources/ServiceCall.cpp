#include "sources/ServiceCall.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/Settings.h"
#include "sources/ResponseDump.h"
#include "sources/modUrlEncode.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace vellumar {
namespace {

// The way a sources/* setting names, else the current one exactly when the credential
// is set.
bool usesCurrentWay(const QString &setting, const char *current, const char *specified, const QString &credential)
{
    const QString way = setting.trimmed().toLower();
    if (way == QLatin1String(current))
        return true;
    if (way == QLatin1String(specified))
        return false;
    return !credential.trimmed().isEmpty();
}

QString stringAt(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

// The objects an error answer may carry its words in: the top, "error", "errors" (an
// object or the first of a list).
QList<QJsonObject> errorObjects(const QJsonDocument &json)
{
    QList<QJsonObject> objects;
    if (!json.isObject())
        return objects;
    const QJsonObject top = json.object();
    objects << top;
    for (const char *key : {"error", "errors"}) {
        const QJsonValue value = top.value(QLatin1String(key));
        if (value.isObject()) {
            objects << value.toObject();
            const QJsonValue inner = value.toObject().value(QLatin1String("errors"));
            if (inner.isArray() && inner.toArray().first().isObject())
                objects << inner.toArray().first().toObject();
        } else if (value.isArray() && value.toArray().first().isObject()) {
            objects << value.toArray().first().toObject();
        }
    }
    return objects;
}

} // namespace

bool usesRakutenIchiba(const Settings &s)
{
    return usesCurrentWay(s.rakutenSource, "ichiba", "rws", s.rakutenAccessKey);
}

bool usesAmazonCreators(const Settings &s)
{
    return usesCurrentWay(s.amazonSource, "creators", "ecs", s.amazonCredentialId);
}

bool usesYouTubeDataApi(const Settings &s)
{
    return usesCurrentWay(s.youtubeSource, "data-api", "page", s.youtubeApiKey);
}

QString maskSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        if (secret.isEmpty())
            continue;
        text.replace(secret, QStringLiteral("****"));
        text.replace(queryValue(secret), QStringLiteral("****"));
        text.replace(UrlEncodeUtf8(secret), QStringLiteral("****"));
        // As a JSON answer may write it ("/" as "\/").
        text.replace(QString(secret).replace(QLatin1Char('/'), QStringLiteral("\\/")), QStringLiteral("****"));
    }
    return text;
}

QString queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

ServiceAnswer callService(const ServiceRequest &request, const QString &headline, const Environment &env)
{
    try {
        HttpRequest http(env.settings);
        http.open(request.method, request.url, false);
        for (const auto &[name, value] : request.headers)
            http.setRequestHeader(name, value);
        http.setCarriesCredentials(request.carriesCredentials);
        if (request.method == QLatin1String("POST"))
            http.send(request.body);
        else
            http.send();
        ServiceAnswer answer;
        answer.status = http.status();
        answer.text = http.responseText();
        answer.body = http.responseBody();
        answer.contentType = http.contentType();
        QJsonParseError error{};
        const QJsonDocument json = QJsonDocument::fromJson(http.responseBody(), &error);
        if (error.error == QJsonParseError::NoError)
            answer.json = json;
        return answer;
    } catch (const NetworkError &e) {
        throw NetworkError(headline, maskSecrets(e.message(), request.secrets));
    }
}

QString serviceErrorText(const QJsonDocument &json)
{
    QString code, words;
    for (const QJsonObject &o : errorObjects(json)) {
        if (code.isEmpty()) {
            // A code in words; a number is only the HTTP status again.
            for (const char *key : {"errorCode", "reason", "code", "error"}) {
                code = o.value(QLatin1String(key)).toString();
                if (!code.isEmpty())
                    break;
            }
        }
        if (words.isEmpty()) {
            for (const char *key : {"errorMessage", "error_description", "message"}) {
                words = stringAt(o, key);
                if (!words.isEmpty())
                    break;
            }
        }
    }
    if (code.isEmpty() || words.contains(code))
        return words;
    return words.isEmpty() ? code : code + QStringLiteral(": ") + words;
}

bool hasErrorCode(const QJsonDocument &json, const QString &code)
{
    for (const QJsonObject &o : errorObjects(json)) {
        for (const char *key : {"errorCode", "reason", "code", "error"}) {
            if (stringAt(o, key).compare(code, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

void writeMaskedDump(const QString &name, const QStringList &lines, const QStringList &secrets, const Environment &env)
{
    QStringList masked;
    for (const QString &line : lines)
        masked << maskSecrets(line, secrets);
    writeDump(name, masked, env.folder);
}

} // namespace vellumar
