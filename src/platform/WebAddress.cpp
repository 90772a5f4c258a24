#include "platform/WebAddress.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace vellumar {

bool isWebAddress(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void RequireWebAddress(const QString &url, const QString &headline)
{
    if (isWebAddress(url))
        return;
    const QString scheme = QUrl(url.trimmed()).scheme();
    const QString why = scheme.isEmpty()
        ? QCoreApplication::translate("WebAddress", "The address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 is not a web address; the browser "
                                                    "opens only addresses that begin with http:// or https://.")
        : QCoreApplication::translate("WebAddress", "The address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 begins with \"%1:\"; the browser "
                                                    "opens only addresses that begin with http:// or https://.")
              .arg(scheme);
    const QString what = QCoreApplication::translate("WebAddress", "Enter the blog's address, beginning with https:// "
                                                                   "or http://.");
    if (headline.isEmpty())
        throw InputError(why + QLatin1Char('\n') + what);
    throw InputError(headline, why + QLatin1Char('\n') + what);
}

bool isLoopbackHost(const QString &host)
{
    static const QRegularExpression ipv4Loopback(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    const QString h = host.toLower();
    return h == QLatin1String("localhost") || h == QLatin1String("::1") || ipv4Loopback.match(h).hasMatch();
}

QString withoutUserInfo(const QString &url)
{
    // The authority runs from "//" to the first "/", "?", "#" or "\" after it (a browser
    // takes "\" for "/"); text before "//" must be a scheme, or nothing.
    const qsizetype slashes = url.indexOf(QLatin1String("//"));
    if (slashes < 0)
        return url;
    static const QRegularExpression scheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*:)?$"));
    if (!scheme.match(QStringView(url).left(slashes)).hasMatch())
        return url;
    const qsizetype start = slashes + 2;
    qsizetype end = start;
    while (end < url.size() && !QStringLiteral("/?#\\").contains(url.at(end)))
        ++end;
    const qsizetype at = url.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return url;
    return url.left(start) + url.mid(at + 1);
}

} // namespace vellumar
