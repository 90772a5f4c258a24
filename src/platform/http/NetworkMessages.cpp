#include "platform/http/NetworkMessages.h"

#include "platform/WebAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>

namespace vellumar {

QString shownAddress(const QString &url)
{
    // The user part and the query go also from an address Qt cannot parse (a blank in
    // it, ...).
    const QString trimmed = withoutUserInfo(url.trimmed());
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        const qsizetype query = trimmed.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        return query < 0 ? trimmed : trimmed.left(query);
    }
    return parsed.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QString detailLine(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : QLatin1Char('\n') + QCoreApplication::translate("Network", "Details: %1").arg(t);
}

std::pair<QString, QString> splitDetail(const QString &message)
{
    const QString prefix = QLatin1Char('\n') + QCoreApplication::translate("Network", "Details: %1").arg(QString());
    const qsizetype at = message.lastIndexOf(prefix);
    if (at < 0)
        return {message, QString()};
    return {message.left(at), message.mid(at)};
}

namespace {

// What to do after a time-out: the server may only be slow for now.
QString timeOutAdvice()
{
    return QCoreApplication::translate("Network", "Try again later; if the service is always this slow, set network/timeout_s "
                                                  "in the settings to a longer time.");
}

} // namespace

QString describeTransferFailure(int curlCode, const QString &url, const QString &libraryText, int timeoutSeconds)
{
    const QString address = shownAddress(url);
    const QString host = QUrl(url.trimmed()).host();
    QString cause;
    switch (curlCode) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        cause = address.isEmpty()
            ? QCoreApplication::translate("Network", "No address was given.")
            : QCoreApplication::translate("Network", "\"%1\" is not a valid web address.").arg(address);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        cause = QCoreApplication::translate("Network", "The host \"%1\" was not found. Check the address.")
                    .arg(host.isEmpty() ? address : host);
        break;
    case CURLE_COULDNT_CONNECT:
        cause = QCoreApplication::translate("Network",
                                            "Could not connect to \"%1\". The server is not running or the address is wrong.")
                    .arg(address);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        cause = QCoreApplication::translate("Network",
                                            "The certificate of \"%1\" could not be verified. The connection was "
                                            "stopped for safety.")
                    .arg(address);
        break;
    case CURLE_SSL_CONNECT_ERROR:
        cause = QCoreApplication::translate("Network", "No secure connection could be set up with \"%1\". Check "
                                                       "whether the address begins with http:// or https://.")
                    .arg(address);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        cause = QCoreApplication::translate("Network", "\"%1\" did not answer within %2 seconds.")
                    .arg(address)
                    .arg(timeoutSeconds)
            + QLatin1Char('\n') + timeOutAdvice();
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        cause = QCoreApplication::translate("Network", "\"%1\" redirected too many times. Check the address.")
                    .arg(address);
        break;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_RECV_ERROR:
        // libcurl refuses response headers past its limits (one header 100 KB, all 300 KB)
        // with these codes; they are the server's doing, not a cut connection.
        if (libraryText.contains(QLatin1String("header"), Qt::CaseInsensitive)) {
            cause = QCoreApplication::translate("Network", "\"%1\" sent response headers that are too large to be taken. The "
                                                           "address may not be the blog's, or its server is set up wrongly; "
                                                           "check the address.")
                        .arg(address);
            break;
        }
        if (curlCode == CURLE_OUT_OF_MEMORY) {
            // libcurl 7.x says no more than "Out of memory" for a single header past 100 KB.
            cause = QCoreApplication::translate("Network", "The answer of \"%1\" could not be taken: one of its response headers "
                                                           "is too large (over 100 KB), or memory ran out. Check the address.")
                        .arg(address);
            break;
        }
        [[fallthrough]];
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        cause = QCoreApplication::translate("Network", "The connection to \"%1\" broke off before the answer was "
                                                       "complete. Try again later.")
                    .arg(address);
        break;
    default:
        cause = QCoreApplication::translate("Network", "The request to \"%1\" could not be made.").arg(address);
        break;
    }
    return cause + detailLine(libraryText);
}

QString describePageLoadFailure(const QString &url, const QString &browserText)
{
    // Chromium's network error names, as the browser reports them, to libcurl's codes.
    static const struct {
        const char *name;
        int code;
    } errors[] = {
        {"ERR_NAME_NOT_RESOLVED", CURLE_COULDNT_RESOLVE_HOST},
        {"ERR_NAME_RESOLUTION_FAILED", CURLE_COULDNT_RESOLVE_HOST},
        {"ERR_CONNECTION_REFUSED", CURLE_COULDNT_CONNECT},
        {"ERR_ADDRESS_UNREACHABLE", CURLE_COULDNT_CONNECT},
        {"ERR_CONNECTION_TIMED_OUT", CURLE_OPERATION_TIMEDOUT},
        {"ERR_TIMED_OUT", CURLE_OPERATION_TIMEDOUT},
        {"ERR_CERT_", CURLE_PEER_FAILED_VERIFICATION},
        {"ERR_SSL_", CURLE_SSL_CONNECT_ERROR},
        {"ERR_INVALID_URL", CURLE_URL_MALFORMAT},
        {"invalid argument", CURLE_URL_MALFORMAT},
        {"ERR_EMPTY_RESPONSE", CURLE_GOT_NOTHING},
        {"ERR_CONNECTION_RESET", CURLE_RECV_ERROR},
        {"ERR_CONNECTION_CLOSED", CURLE_RECV_ERROR},
    };
    int code = -1;
    for (const auto &e : errors) {
        if (browserText.contains(QLatin1String(e.name))) {
            code = e.code;
            break;
        }
    }
    if (code == CURLE_OPERATION_TIMEDOUT)
        return QCoreApplication::translate("Network", "\"%1\" did not answer in time.").arg(shownAddress(url))
            + QLatin1Char('\n') + timeOutAdvice() + detailLine(browserText);
    if (code < 0)
        return QCoreApplication::translate("Network", "The page \"%1\" could not be opened.").arg(shownAddress(url))
            + detailLine(browserText);
    return describeTransferFailure(code, url, browserText, 0);
}

QString describeHttpStatus(const QString &url, int status)
{
    return QCoreApplication::translate("Network", "\"%1\" answered with HTTP status %2.").arg(shownAddress(url)).arg(status);
}

} // namespace vellumar
