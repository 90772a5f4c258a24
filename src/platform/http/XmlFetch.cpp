#include "platform/http/XmlFetch.h"

#include "platform/Errors.h"
#include "platform/XmlDocument.h"
#include "platform/http/HttpRequest.h"

#include <QUrl>

namespace vellumar {

bool loadXmlFrom(XmlDocument &doc, const QString &url, const Settings &settings)
{
    QByteArray body;
    QString contentType;
    {
        HttpRequest http(settings);
        try {
            http.open(QStringLiteral("GET"), url, false);
            http.send();
        } catch (const Error &e) {
            return doc.failLoad(e.message());
        }
        if (http.status() >= 400) {
            const QString host = QUrl(url).host();
            return doc.failLoad(QStringLiteral("The server %1 answered with HTTP status %2.")
                                    .arg(host.isEmpty() ? url : host)
                                    .arg(http.status()));
        }
        body = http.responseBody();
        contentType = http.contentType();
    } // the request is gone: the body is this function's alone, so it is parsed in place
    return doc.loadXml(std::move(body), contentType);
}

} // namespace vellumar
