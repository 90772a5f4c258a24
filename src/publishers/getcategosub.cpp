#include "publishers/getcategosub.h"

#include "compose/EditorFields.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/ReplaceAll.h"
#include "platform/XmlDocument.h"
#include "publishers/rpcMT.h"


namespace vellumar {
namespace {

const QString kCategoryFile = QStringLiteral("\\catelist.txt");

} // namespace

void FetchCategoryList(const QString &userId, const QString &password, const QString &blogName,
                       const QString &endpointUrl, const QString &category, const QString &title,
                       const QString &body, QString &methodName, const Environment &env)
{
    Q_UNUSED(blogName);
    Q_UNUSED(category);
    Q_UNUSED(title);
    Q_UNUSED(body);

    HttpRequest http(env.settings);
    methodName = QStringLiteral("mt.getCategoryList");
    using namespace xmlrpc;
    sendXmlRpc(env, http, endpointUrl,
               requestText(methodName, {stringValue(QString()), stringValue(userId), stringValue(password)}));

    const std::optional<QString> fault = faultOf(http.responseBody(), http.contentType());
    if (http.status() < 200 || http.status() > 299)
        throw NetworkError(QStringLiteral("The category list could not be read: %1 answered with HTTP status %2%3")
                               .arg(endpointUrl)
                               .arg(http.status())
                               .arg(fault ? QStringLiteral(" and: ") + *fault : QString()));

    // An answer that does not parse leaves the document empty, and so the list.
    XmlDocument doc;
    doc.loadXml(http.responseBody(), http.contentType());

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
        throw PublishError(QStringLiteral("The blog refused the category list: %1").arg(*fault));
}

void RefreshCategoryList(EditorFields &fields, const Environment &env)
{
    QString methodName;
    auto refill = [&] {
        fields.setCategoryItems(env.folder.exists(kCategoryFile) ? env.folder.readLines(kCategoryFile) : QStringList());
    };
    try {
        FetchCategoryList(fields.text(Field::Id), fields.text(Field::Pass), fields.text(Field::Bname),
                          fields.text(Field::Url), fields.text(Field::Catego), fields.text(Field::Title),
                          fields.text(Field::Note), methodName, env);
    } catch (const PublishError &) {
        refill();
        throw;
    }
    refill();
}

} // namespace vellumar
