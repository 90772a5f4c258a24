#include "platform/http/HttpRequest.h"

#include "platform/http/CurlTransfer.h"
#include "platform/Errors.h"
#include "platform/http/NetworkMessages.h"
#include "platform/RunControl.h"
#include "platform/Settings.h"
#include "platform/TextCharset.h"

#include <QCoreApplication>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <utility>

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

void cleanupCurl(void *c)
{
    if (c)
        curl_easy_cleanup(static_cast<CURL *>(c));
}

void cleanupShare(void *share)
{
    if (share)
        curl_share_cleanup(static_cast<CURLSH *>(share));
}

// A share of the connections, DNS answers and TLS sessions of one request object's sends.
CURLSH *newShare()
{
    CURLSH *share = curl_share_init();
    if (share) {
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    return share;
}

struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// What one send is: the request as opened, and the body it sends (null: none).
struct Send {
    const QString &method;
    const QString &url;
    const QList<QPair<QByteArray, QByteArray>> &headers;
    const QByteArray *body;
    bool credentials;
    int timeoutSeconds;
};

// What came of a send's transfer, before anything is thrown.
struct Outcome {
    CURLcode rc = CURLE_OK;
    long status = 0;
    QString refusedTarget; // a redirect a request with credentials did not follow
    bool tooManyRedirects = false;
    bool requestSent = false;
    QString effectiveUrl;
    QString contentType;
};

// Unsets, when a send ends however it ends, every option of the kept handle that points
// into that send (its error buffer, body, header list and answer buffer), so that no later
// use of the handle reaches memory that is gone.
class SendOptionsReset {
public:
    explicit SendOptionsReset(CURL *c) : m_c(c) {}
    ~SendOptionsReset()
    {
        curl_easy_setopt(m_c, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(m_c, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(m_c, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(m_c, CURLOPT_WRITEDATA, nullptr);
    }
    SendOptionsReset(const SendOptionsReset &) = delete;
    SendOptionsReset &operator=(const SendOptionsReset &) = delete;

private:
    CURL *m_c;
};

// The options that are the same for every send of a request object, set once on its new
// handle: the share, protocols, redirect limit, TLS checks, time-out, answer collector.
void setLastingOptions(CURL *c, CURLSH *share, int timeoutSeconds)
{
    if (share)
        curl_easy_setopt(c, CURLOPT_SHARE, share);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
}

// Sets this send's options on c, every one a send may change, so that nothing of the last
// send's request carries over; returns the header list c points to.
HeaderList configure(CURL *c, const Send &send, char *errorBuffer, Transfer *transfer)
{
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, transfer);
    const QByteArray url = send.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData()); // libcurl keeps a copy
    // Credentials are followed by hand, one redirect at a time, so that each target
    // is checked before anything is sent to it.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, send.credentials ? 0L : 1L);
    if (send.method == QLatin1String("GET")) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, send.body ? send.body->constData() : "");
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(send.body ? send.body->size() : 0));
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST,
                         send.method == QLatin1String("POST") ? nullptr : send.method.toLatin1().constData());
    }
    curl_slist *list = nullptr;
    bool hasContentType = false;
    for (const auto &[name, value] : send.headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        list = curl_slist_append(list, line.constData());
        hasContentType |= name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (send.body && !hasContentType)
        list = curl_slist_append(list, "Content-Type: text/plain; charset=UTF-8");
    list = curl_slist_append(list, "Expect:"); // no 100-continue round trip
    HeaderList headers(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    return headers;
}

// Whether the request reached the server: a server answered it (answeredBefore: with a
// redirect), or the last transfer's header bytes went out and its body whole.
bool sentWhole(CURL *c, const Send &send, bool answeredBefore)
{
    long requestBytes = 0;
    curl_off_t bodyBytes = 0;
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &requestBytes);
    curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &bodyBytes);
    const bool bodyGoes = send.body && send.method != QLatin1String("GET");
    return answeredBefore || (requestBytes > 0 && (!bodyGoes || bodyBytes >= curl_off_t(send.body->size())));
}

// Runs the transfer; a request with credentials follows its redirects here, one at a time,
// each only to the same site. A stop raises RunStopped with requestSent set in outcome.
void transferFollowingRedirects(CURL *c, const Send &send, Transfer &transfer, Outcome &outcome)
{
    QString current = send.url;
    bool answeredBefore = false; // a server answered this request with a redirect
    for (int redirects = 0;; ++redirects) {
        if (RunControl::stopRequested())
            RunControl::throwIfStopRequested(); // nothing of this transfer went out
        try {
            outcome.rc = performTransfer(c); // a stop request aborts it at once
        } catch (const RunStopped &) {
            outcome.requestSent = sentWhole(c, send, answeredBefore);
            throw;
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &outcome.status);
        char *location = nullptr;
        if (!send.credentials || outcome.rc != CURLE_OK || outcome.status < 300 || outcome.status > 399
            || curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            break;
        const QString target = QString::fromUtf8(location);
        if (!sameSite(current, target)) {
            outcome.refusedTarget = target;
            break;
        }
        if (redirects == kMaxRedirects) {
            outcome.tooManyRedirects = true;
            break;
        }
        // The same request again at the new address: a POST stays a POST on 301 and
        // 302 as on 307 and 308; 303 asks for a GET.
        curl_easy_setopt(c, CURLOPT_URL, location);
        if (outcome.status == 303) {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
        }
        current = target;
        transfer.body.clear();
        answeredBefore = true;
    }
    outcome.requestSent = sentWhole(c, send, answeredBefore);
}

// The answer's address and type.
void collectAnswer(CURL *c, Outcome &outcome)
{
    char *effective = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        outcome.effectiveUrl = QString::fromUtf8(effective);
    char *type = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        outcome.contentType = QString::fromLatin1(type);
}

// The headers of the last response c got (request -1: after redirects, the last one's).
QList<QPair<QByteArray, QByteArray>> headersOf(CURL *c)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    curl_header *previous = nullptr;
    while (curl_header *h = curl_easy_nextheader(c, CURLH_HEADER, -1, previous)) {
        headers.append({QByteArray(h->name), QByteArray(h->value)});
        previous = h;
    }
    return headers;
}

// Raises what the send's outcome calls for: a stop, a refused or endless redirect, an
// answer too large, a transfer that failed.
void throwIfFailed(const Send &send, const Outcome &outcome, const Transfer &transfer, const char *errorBuffer)
{
    RunControl::throwIfStopRequested();
    if (outcome.refusedTarget.isEmpty() && !outcome.tooManyRedirects && !transfer.tooLarge && outcome.rc == CURLE_OK)
        return;
    const QString host = hostOf(send.url);
    if (!outcome.refusedTarget.isEmpty())
        throw NetworkError(QCoreApplication::translate(
                               "HttpRequest",
                               "The request to %1 was stopped.\n"
                               "The server redirected it to %2, another address, and the request carries the "
                               "login.\n"
                               "If the blog has really moved there, type its new address into \"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\".")
                               .arg(host, shownAddress(outcome.refusedTarget))); // without its query: it may hold a session
    if (outcome.tooManyRedirects)
        throw NetworkError(QCoreApplication::translate(
                               "HttpRequest", "The request to %1 could not be made: it was redirected more than %2 times.")
                               .arg(host).arg(kMaxRedirects));
    if (transfer.tooLarge)
        throw NetworkError(QCoreApplication::translate("Network", "The answer from \"%1\" is larger than %2 MB and was refused.")
                               .arg(shownAddress(send.url)).arg(kMaxResponseBytes / (1024 * 1024)));
    if (outcome.rc != CURLE_OK) {
        const QString cause = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                             : QString::fromLatin1(curl_easy_strerror(outcome.rc));
        // Named by the address that failed: the request's own, or a redirect's target.
        throw NetworkError(describeTransferFailure(outcome.rc, outcome.effectiveUrl.isEmpty() ? send.url : outcome.effectiveUrl,
                                                   cause, send.timeoutSeconds));
    }
}

} // namespace

HttpRequest::HttpRequest(const Settings &settings)
    : m_timeoutSeconds(settings.networkTimeoutSeconds > 0 ? settings.networkTimeoutSeconds : 60),
      m_share(nullptr, cleanupShare), m_curl(nullptr, cleanupCurl)
{
}

HttpRequest::~HttpRequest() = default;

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
    m_headersToRead = false;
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

const QList<QPair<QByteArray, QByteArray>> &HttpRequest::responseHeaders() const
{
    if (std::exchange(m_headersToRead, false) && m_curl)
        m_responseHeaders = headersOf(static_cast<CURL *>(m_curl.get()));
    return m_responseHeaders;
}

QString HttpRequest::responseHeader(const QString &name) const
{
    const QByteArray wanted = name.toLatin1();
    for (const auto &[key, value] : responseHeaders()) {
        if (key.compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return {};
}

void HttpRequest::perform(const QByteArray *body)
{
    if (m_method.isEmpty())
        throw Error(QCoreApplication::translate("Network", "An HTTP request was sent before it was opened."));
    m_requestSent = false;
    if (m_headersToRead)
        responseHeaders(); // the last answer's, read before this send replaces them on the handle
    RunControl::throwIfStopRequested();
    ensureCurlInitialised();

    bool credentials = m_carriesCredentials;
    for (const auto &header : m_headers)
        credentials |= header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
    const Send send{m_method, m_url, m_headers, body, credentials, m_timeoutSeconds};

    // One share and one handle per request object, made at its first send.
    if (!m_share)
        m_share.reset(newShare());
    if (!m_curl) {
        m_curl.reset(curl_easy_init());
        if (m_curl)
            setLastingOptions(static_cast<CURL *>(m_curl.get()), static_cast<CURLSH *>(m_share.get()), m_timeoutSeconds);
    }
    auto *c = static_cast<CURL *>(m_curl.get());
    if (!c)
        throw NetworkError(describeTransferFailure(CURLE_FAILED_INIT, m_url,
                                                   QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT)),
                                                   m_timeoutSeconds));
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transfer transfer;
    Outcome outcome;
    {
        const HeaderList headers = configure(c, send, errorBuffer, &transfer);
        const SendOptionsReset reset(c); // unsets the pointers before the list goes

        try {
            transferFollowingRedirects(c, send, transfer, outcome);
        } catch (const RunStopped &) {
            m_requestSent = outcome.requestSent;
            throw;
        }
        collectAnswer(c, outcome);
    }
    m_requestSent = outcome.requestSent;
    throwIfFailed(send, outcome, transfer, errorBuffer);
    m_status = static_cast<int>(outcome.status);
    m_responseBody = std::move(transfer.body);
    m_contentType = outcome.contentType;
    m_effectiveUrl = outcome.effectiveUrl;
    m_headersToRead = true;
}

} // namespace vellumar
