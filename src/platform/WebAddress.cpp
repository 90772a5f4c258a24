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

namespace {

// 127. then three groups of one to three digits, dot-separated: an IPv4 loopback address.
bool isIpv4Loopback(QStringView host)
{
    if (!host.startsWith(QLatin1String("127.")))
        return false;
    const QStringView rest = host.mid(4);
    int groups = 0;
    int digits = 0;
    for (const QChar c : rest) {
        if (c == QLatin1Char('.')) {
            if (digits == 0)
                return false;
            ++groups;
            digits = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return groups == 2 && digits > 0;
}

} // namespace

bool isLoopbackHost(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1")
        || isIpv4Loopback(host);
}

QString withoutUserInfo(const QString &url)
{
    // The authority runs from "//" to the first "/", "?", "#" or "\" after it (a browser
    // takes "\" for "/"); text before "//" must be a scheme, or nothing.
    const qsizetype slashes = url.indexOf(QLatin1String("//"));
    if (slashes < 0 || !url.contains(QLatin1Char('@'))) // no user info without its "@"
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
