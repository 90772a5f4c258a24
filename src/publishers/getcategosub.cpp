#include "publishers/getcategosub.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/NetworkMessages.h"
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
    const auto fail = [&](const QString &cause) {
        const QStringList lines = QStringList{cause}
            + explainRefusal(http.status(), fault.value_or(QString()), request.endpointUrl, http.effectiveUrl());
        return lines.join(QLatin1Char('\n')) + (fault ? detailLine(*fault) : QString());
    };
    const QString headline = QCoreApplication::translate("WordPress", "Fetching the category list from WordPress failed.");
    if (http.status() < 200 || http.status() > 299)
        throw NetworkError(headline, fail(describeHttpStatus(request.endpointUrl, http.status())));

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
        throw PublishError(headline, fail(QCoreApplication::translate("WordPress", "WordPress refused the request.")));
}

} // namespace vellumar
