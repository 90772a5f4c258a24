#include "publishers/getcategosub.h"

#include "compose/EditorFields.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/ReplaceAll.h"
#include "publishers/rpcMT.h"

#include <pugixml.hpp>

namespace vellumar {
namespace {

const QString kCategoryFile = QStringLiteral("\\catelist.txt");

// All text inside node, joined in document order.
void appendText(const pugi::xml_node &node, QByteArray &out)
{
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            appendText(child, out);
    }
}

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
    sendXmlRpc(http, endpointUrl,
               requestText(methodName, {stringValue(QString()), stringValue(userId), stringValue(password)}), env);

    const QString answer = http.responseText();
    const std::optional<QString> fault = faultOf(answer);
    if (http.status() < 200 || http.status() > 299)
        throw NetworkError(QStringLiteral("The category list could not be read: %1 answered with HTTP status %2%3")
                               .arg(endpointUrl)
                               .arg(http.status())
                               .arg(fault ? QStringLiteral(" and: ") + *fault : QString()));

    pugi::xml_document doc;
    const QByteArray utf8 = answer.toUtf8();
    // An answer that does not parse leaves the document empty, and so the list.
    doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), pugi::parse_default, pugi::encoding_utf8);

    TextFileWriter file = env.folder.openForOutput(kCategoryFile);
    for (const pugi::xpath_node &selected : doc.select_nodes("//value/struct")) {
        QByteArray joined;
        appendText(selected.node(), joined);
        const QString text = QString::fromUtf8(joined);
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
