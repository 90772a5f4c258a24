#include "publishers/getcategosub.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/PasswordProtection.h"
#include "platform/ReplaceAll.h"
#include "platform/XmlDocument.h"
#include "publishers/WordPressRest.h"
#include "publishers/rpcMT.h"
#include "model/PostRequest.h"

#include <QCoreApplication>

namespace vellumar {
namespace {

const QString kCategoryFile = QStringLiteral("\\catelist.txt");

} // namespace

void FetchCategoryList(const PostRequest &request, const Environment &env)
{
    RefuseSealedPassword(request.password);
    env.reportStep(QCoreApplication::translate("Progress", "WordPress: reading the category list"));
    HttpRequest http(env.settings);
    using namespace xmlrpc;
    sendXmlRpc(http, request.endpointUrl,
               requestText(QStringLiteral("mt.getCategoryList"),
                           {stringValue(QString()), stringValue(request.userId), stringValue(request.password)}),
               env);

    // The answer is parsed once: for a fault and for the list. An answer that does not
    // parse leaves the document empty, and so the list.
    XmlDocument doc;
    doc.loadXml(http.responseBody(), http.contentType());
    const std::optional<QString> fault = faultOf(doc);
    // A blog with XML-RPC switched off can still list its categories over its REST API.
    const QString hint = isXmlRpcSwitchedOff(http.status(), fault.value_or(QString()))
        ? QStringLiteral("\n") + restApiSuggestion(request.endpointUrl)
        : QString();
    if (http.status() < 200 || http.status() > 299)
        throw NetworkError(QStringLiteral("The category list could not be read: %1 answered with HTTP status %2%3")
                               .arg(request.endpointUrl)
                               .arg(http.status())
                               .arg(fault ? QStringLiteral(" and: ") + *fault : QString())
                           + hint);

    TextFileWriter file = env.folder.openForOutput(kCategoryFile);
    const XmlNodeList structs = doc.selectNodes(QStringLiteral("//value/struct"));
    for (int i = 0; i < structs.length(); ++i) {
        const QString text = structs.item(i).text();
        const qsizetype at = text.lastIndexOf(QLatin1String("categoryName"));
        // A struct without a categoryName (the fault's) holds no category.
        if (at < 0)
            continue;
        const QString name = text.mid(at + 12);
        file.writeLine(ReplaceAll(name, QStringLiteral("&amp;"), QStringLiteral("&")));
    }
    file.close();

    if (fault)
        throw PublishError(QStringLiteral("The blog refused the category list: %1").arg(*fault) + hint);
}

} // namespace vellumar
