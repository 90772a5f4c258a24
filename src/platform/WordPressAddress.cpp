#include "platform/WordPressAddress.h"

#include "platform/WebAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace vellumar {
namespace {

const QString kRestMark = QStringLiteral("/wp-json");

} // namespace

bool isWordPressRestUrl(const QString &url) { return url.contains(kRestMark); }

QString restApiRoot(const QString &url)
{
    const qsizetype at = url.indexOf(kRestMark);
    if (at < 0)
        return {};
    return url.left(at + kRestMark.size()).trimmed() + QLatin1Char('/');
}

QString restApiSuggestion(const QString &xmlRpcUrl)
{
    QUrl url(xmlRpcUrl.trimmed());
    QString path = url.path();
    const qsizetype at = path.lastIndexOf(QLatin1String("xmlrpc.php"));
    path = (at >= 0 ? path.left(at) : QStringLiteral("/"));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("wp-json/"));
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    // The application password goes over https only, except to this computer.
    if (!isLoopbackHost(url.host()))
        url.setScheme(QStringLiteral("https"));
    return QCoreApplication::translate("WordPressRest", "The blog may have XML-RPC switched off. WordPress can take the post over its REST API instead: put %1 "
              "into 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 and an application password (WordPress: Users, Profile, Application Passwords) "
              "into 「PassWord」.")
        .arg(url.toString());
}

bool isXmlRpcSwitchedOff(int httpStatus, const QString &faultText)
{
    return httpStatus == 403 || httpStatus == 405
        || faultText.contains(QLatin1String("XML-RPC services are disabled on this site"));
}

} // namespace vellumar
