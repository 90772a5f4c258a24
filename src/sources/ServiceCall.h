#pragma once
// What the current ways of the content sources share: which way the settings choose, one
// JSON call of a web service with its secrets kept out of every dump and message, and
// the service's own error text.
#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vellumar {

struct Environment;
struct Settings;

// sources/rakuten, sources/amazon, sources/youtube: the current way when the setting says
// so ("ichiba", "creators", "data-api"), the specified way when it names that ("rws",
// "ecs", "page"); otherwise the current way exactly when its credential is set.
bool usesRakutenIchiba(const Settings &settings);
bool usesAmazonCreators(const Settings &settings);
bool usesYouTubeDataApi(const Settings &settings);

// text with every secret (as it is and percent-encoded) replaced by "****".
QString maskSecrets(QString text, const QStringList &secrets);

// A query value: UTF-8, percent-encoded (RFC 3986 unreserved characters kept).
QString queryValue(const QString &text);

struct ServiceRequest {
    QString method = QStringLiteral("GET");
    QString url;
    QList<QPair<QString, QString>> headers;
    QByteArray body;          // sent when method is POST
    QStringList secrets;      // masked in the dump and in any message
    bool carriesCredentials = false;
};

struct ServiceAnswer {
    int status = 0;
    QString text;         // the answer as received, decoded
    QByteArray body;      // the answer's bytes
    QString contentType;
    QJsonDocument json;   // null when the answer is not JSON
};

// Makes the request. A request that cannot be made throws NetworkError under headline,
// its text masked. A stop passes on.
ServiceAnswer callService(const ServiceRequest &request, const QString &headline, const Environment &env);

// The service's own words in an error answer: errorMessage, error_description, message
// (at the top, under "error" or "errors", or the first of "errors"), with the error code
// ("error", "errorCode", a reason) before it; empty when none is found.
QString serviceErrorText(const QJsonDocument &json);
// Whether any error code or reason of the answer equals code (case-insensitive).
bool hasErrorCode(const QJsonDocument &json, const QString &code);

// Writes the dump file name with the answer text, secrets masked; a dump that cannot be
// written is skipped.
void writeMaskedDump(const QString &name, const QStringList &lines, const QStringList &secrets, const Environment &env);

} // namespace vellumar
