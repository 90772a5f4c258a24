#include "platform/HttpRequest.h"

#include "platform/CurlTransfer.h"
#include "platform/Errors.h"
#include "platform/NetworkMessages.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "platform/TextCharset.h"

#include <QCoreApplication>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace vellumar {
namespace {

// Answers larger than this are refused rather than held in memory.
constexpr qsizetype kMaxResponseBytes = 64 * 1024 * 1024;

void ensureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QByteArray body;
    bool tooLarge = false;
};

size_t collectBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + static_cast<qsizetype>(bytes) > kMaxResponseBytes) {
        transfer->tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

QString hostOf(const QString &url)
{
    const QString host = QUrl(url).host();
    return host.isEmpty() ? url : host;
}

// How many redirects a request follows before it gives up, as libcurl counts them.
constexpr int kMaxRedirects = 10;

// Where a request that carries credentials may be redirected: the same site (scheme, host
// and port), or the same host moved from http to https.
bool sameSite(const QString &from, const QString &to)
{
    const QUrl a(from);
    const QUrl b(to);
    const QString schemeA = a.scheme().toLower();
    const QString schemeB = b.scheme().toLower();
    if (a.host().isEmpty() || a.host().compare(b.host(), Qt::CaseInsensitive) != 0)
        return false;
    if (schemeA == QLatin1String("http") && schemeB == QLatin1String("https"))
        return true;
    const int defaultPort = schemeA == QLatin1String("https") ? 443 : 80;
    return schemeA == schemeB && a.port(defaultPort) == b.port(defaultPort);
}

struct CurlDeleter {
    void operator()(void *c) const { curl_easy_cleanup(static_cast<CURL *>(c)); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

HttpRequest::HttpRequest(const Settings &settings)
    : m_timeoutSeconds(settings.networkTimeoutSeconds > 0 ? settings.networkTimeoutSeconds : 60)
{
}

void HttpRequest::open(const QString &method, const QString &url, bool async)
{
    if (async)
        throw Error(QCoreApplication::translate("Network", "Asynchronous requests are not supported."));
    m_method = method.toUpper();
    m_url = url;
    m_headers.clear();
    m_carriesCredentials = false;
    m_requestSent = false;
    m_status = 0;
    m_responseBody.clear();
    m_contentType.clear();
    m_effectiveUrl.clear();
    m_responseHeaders.clear();
}

void HttpRequest::setRequestHeader(const QString &name, const QString &value)
{
    m_headers.append({name.toLatin1(), value.toUtf8()});
}

void HttpRequest::send() { perform(nullptr); }

void HttpRequest::send(const QString &body)
{
    const QByteArray bytes = body.toUtf8();
    perform(&bytes);
}

void HttpRequest::send(const QByteArray &body) { perform(&body); }

QString HttpRequest::responseText() const
{
    try {
        return decodeText(m_responseBody, chooseCharset(m_responseBody, m_contentType));
    } catch (const Error &) {
        return QString::fromUtf8(m_responseBody); // a charset no converter knows
    }
}

QString HttpRequest::responseHeader(const QString &name) const
{
    const QByteArray wanted = name.toLatin1();
    for (const auto &[key, value] : m_responseHeaders) {
        if (key.compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return {};
}

void *HttpRequest::handle()
{
    // One handle per request object: its connection cache lets the next send reuse the
    // connection; reset clears the options of the last one.
    if (!m_share) {
        if (CURLSH *share = curl_share_init()) {
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
            m_share.reset(share, [](void *sh) { curl_share_cleanup(static_cast<CURLSH *>(sh)); });
        }
    }
    if (m_curl) {
        curl_easy_reset(m_curl.get());
    } else if (CURL *fresh = curl_easy_init()) {
        m_curl.reset(fresh, CurlDeleter());
    } else {
        return nullptr;
    }
    if (m_share)
        curl_easy_setopt(m_curl.get(), CURLOPT_SHARE, m_share.get());
    return m_curl.get();
}

void HttpRequest::perform(const QByteArray *body)
{
    if (m_method.isEmpty())
        throw Error(QCoreApplication::translate("Network", "An HTTP request was sent before it was opened."));
    m_requestSent = false;
    RunControl::throwIfStopRequested();
    ensureCurlInitialised();

    const QByteArray url = m_url.toUtf8();
    const QString host = hostOf(m_url);
    Transfer transfer;
    long status = 0;
    QString contentType;
    QString effectiveUrl;
    QList<QPair<QByteArray, QByteArray>> responseHeaders;
    CURLcode rc = CURLE_OK;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    bool credentials = m_carriesCredentials;
    for (const auto &header : m_headers)
        credentials |= header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
    QString refusedTarget; // a redirect a request with credentials did not follow
    bool tooManyRedirects = false;

    CURL *c = static_cast<CURL *>(handle());
    if (!c)
        throw NetworkError(describeTransferFailure(CURLE_FAILED_INIT, m_url,
                                                   QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT)),
                                                   m_timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Credentials are followed by hand, one redirect at a time, so that each target
    // is checked before anything is sent to it.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, credentials ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(m_timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

    if (m_method == QLatin1String("GET")) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body ? body->constData() : "");
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
        if (m_method != QLatin1String("POST"))
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, m_method.toLatin1().constData());
    }

    curl_slist *list = nullptr;
    bool hasContentType = false;
    for (const auto &[name, value] : m_headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        list = curl_slist_append(list, line.constData());
        hasContentType |= name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (body && !hasContentType)
        list = curl_slist_append(list, "Content-Type: text/plain; charset=UTF-8");
    list = curl_slist_append(list, "Expect:"); // no 100-continue round trip
    std::unique_ptr<curl_slist, SlistDeleter> headers(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    QString current = m_url;
    bool answeredBefore = false; // a server answered this request with a redirect
    // A server answered the request, or the last transfer's header bytes went out and its
    // body whole.
    const auto sentWhole = [&] {
        long requestBytes = 0;
        curl_off_t bodyBytes = 0;
        curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &requestBytes);
        curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &bodyBytes);
        const bool bodyGoes = body && m_method != QLatin1String("GET");
        return answeredBefore || (requestBytes > 0 && (!bodyGoes || bodyBytes >= curl_off_t(body->size())));
    };
    for (int redirects = 0;; ++redirects) {
        if (RunControl::stopRequested())
            RunControl::throwIfStopRequested(); // nothing of this transfer went out
        try {
            rc = performTransferInEventLoop(c); // a stop request aborts it at once
        } catch (const RunStopped &) {
            m_requestSent = sentWhole();
            throw;
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        char *location = nullptr;
        if (!credentials || rc != CURLE_OK || status < 300 || status > 399
            || curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            break;
        const QString target = QString::fromUtf8(location);
        if (!sameSite(current, target)) {
            refusedTarget = target;
            break;
        }
        if (redirects == kMaxRedirects) {
            tooManyRedirects = true;
            break;
        }
        // The same request again at the new address: a POST stays a POST on 301 and
        // 302 as on 307 and 308; 303 asks for a GET.
        curl_easy_setopt(c, CURLOPT_URL, location);
        if (status == 303) {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
        }
        current = target;
        transfer.body.clear();
        answeredBefore = true;
    }
    m_requestSent = sentWhole();
    char *effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        effectiveUrl = QString::fromUtf8(effective);
    char *type = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        contentType = QString::fromLatin1(type);
    // The headers of the last response only (request -1), not of the redirects before it.
    curl_header *previous = nullptr;
    while (curl_header *h = curl_easy_nextheader(c, CURLH_HEADER, -1, previous)) {
        responseHeaders.append({QByteArray(h->name), QByteArray(h->value)});
        previous = h;
    }

    RunControl::throwIfStopRequested();
    if (!refusedTarget.isEmpty())
        throw NetworkError(QCoreApplication::translate(
                               "HttpRequest",
                               "The request to %1 was stopped.\n"
                               "The server redirected it to %2, another address, and the request carries the "
                               "login.\n"
                               "If the blog has really moved there, type its new address into \"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\".")
                               .arg(host, QUrl(refusedTarget).adjusted(QUrl::RemoveUserInfo).toString()));
    if (tooManyRedirects)
        throw NetworkError(QCoreApplication::translate(
                               "HttpRequest", "The request to %1 could not be made: it was redirected more than %2 times.")
                               .arg(host).arg(kMaxRedirects));
    if (transfer.tooLarge)
        throw NetworkError(QCoreApplication::translate("Network", "The answer from \"%1\" is larger than %2 MB and was refused.")
                               .arg(shownAddress(m_url)).arg(kMaxResponseBytes / (1024 * 1024)));
    if (rc != CURLE_OK) {
        const QString cause = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                             : QString::fromLatin1(curl_easy_strerror(rc));
        // Named by the address that failed: the request's own, or a redirect's target.
        throw NetworkError(describeTransferFailure(rc, effectiveUrl.isEmpty() ? m_url : effectiveUrl, cause,
                                                   m_timeoutSeconds));
    }
    m_status = static_cast<int>(status);
    m_responseBody = std::move(transfer.body);
    m_contentType = contentType;
    m_effectiveUrl = effectiveUrl;
    m_responseHeaders = std::move(responseHeaders);
}

} // namespace vellumar
