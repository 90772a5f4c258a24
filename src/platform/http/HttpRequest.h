#pragma once
// The HTTP facility: one request object, used synchronously by its caller, on libcurl.
// While a transfer runs on the thread that serves the windows, their events go on; other
// threads wait on the transfer's sockets alone (platform/http/CurlTransfer.h). Either way
// a stop request aborts it at once (RunStopped). Redirects are followed (those of a request that carries credentials only
// as far as the same site), TLS is verified, and the settings' time-out applies. A
// request that cannot be made at all (no connection, unknown host, time-out) raises
// NetworkError with its plain cause (platform/http/NetworkMessages.h); an error status is an
// ordinary response.
// One request object keeps its connection, DNS answers and TLS sessions across sends where
// the server keeps the connection alive; its transfers run on the thread's one multi
// handle (platform/http/CurlTransfer.h). A request object is not copied.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace vellumar {

struct Settings;

class HttpRequest {
public:
    explicit HttpRequest(const Settings &settings);
    ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    // Starts a new request; async must be false (the system only makes synchronous ones).
    void open(const QString &method, const QString &url, bool async = false);
    // Adds a header for the next send; an empty value sends the header with no value.
    void setRequestHeader(const QString &name, const QString &value);
    // Marks the opened request as one that carries credentials (a password in its body);
    // an Authorization header marks it too. Such a request follows a redirect only to the
    // same scheme, host and port, or from http to https on the same host, and a 301 or
    // 302 answer to its POST keeps the POST; any other redirect raises NetworkError
    // naming the target, and nothing is sent there. open() clears the mark.
    void setCarriesCredentials(bool carries = true) { m_carriesCredentials = carries; }
    // Sends the request and returns once the whole response is in.
    void send();
    // Sends body as UTF-8.
    void send(const QString &body);
    // Sends body as it is (bytes already encoded).
    void send(const QByteArray &body);

    // Whether the last send's request went out whole (its headers and body were handed to
    // the connection), whatever came of it: also after a stop or a NetworkError raised
    // while the answer was awaited. False before a send and when the request never left
    // (no connection, unknown host, a stop before it went). A server may have acted on a
    // request that was sent.
    bool requestSent() const { return m_requestSent; }

    int status() const { return m_status; }
    // The response body decoded in the charset chooseCharset (TextCharset.h) finds;
    // UTF-8 for a charset no converter knows.
    QString responseText() const;
    const QByteArray &responseBody() const { return m_responseBody; }
    // The Content-Type header of the response.
    const QString &contentType() const { return m_contentType; }
    // The address that gave the response: the request's own, or where redirects led.
    const QString &effectiveUrl() const { return m_effectiveUrl; }
    // The headers of the response (the last one, after redirects), in the order sent.
    const QList<QPair<QByteArray, QByteArray>> &responseHeaders() const;
    // The value of the first response header of that name (any case); empty when absent.
    QString responseHeader(const QString &name) const;

private:
    // Configures the kept handle, transfers (following redirects), collects the answer and
    // throws what a failure calls for; the handle keeps no pointer into this send after.
    void perform(const QByteArray *body);

    int m_timeoutSeconds;
    QString m_method;
    QString m_url;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_carriesCredentials = false;
    bool m_requestSent = false;
    int m_status = 0;
    QByteArray m_responseBody;
    QString m_contentType;
    QString m_effectiveUrl;
    // Read from the kept handle when first asked for (most callers never ask), until the
    // next open or send.
    mutable QList<QPair<QByteArray, QByteArray>> m_responseHeaders;
    mutable bool m_headersToRead = false;
    // What the sends share (connections, DNS answers, TLS sessions) and the libcurl handle,
    // kept for the next send; the handle holds no pointer into a send once it has returned.
    // The share is declared first: it outlives the handle.
    std::unique_ptr<void, void (*)(void *)> m_share;
    std::unique_ptr<void, void (*)(void *)> m_curl;
};

} // namespace vellumar
