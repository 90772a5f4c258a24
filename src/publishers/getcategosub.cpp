#include "publishers/getcategosub.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/NetworkMessages.h"
#include "platform/PasswordProtection.h"
#include "platform/ReplaceAll.h"
#include "platform/TextCharset.h"
#include "platform/XmlDocument.h"
#include "publishers/PlainHttpLogin.h"
#include "publishers/XmlRpcText.h"
#include "model/PostRequest.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

namespace vellumar {
namespace {

const QString kCategoryFile = QStringLiteral("\\catelist.txt");

// The category in the text of one struct: what follows its last "categoryName", with
// "&amp;" as "&"; nothing for a struct without one (the fault's).
std::optional<QString> categoryOf(const QString &structText)
{
    const qsizetype at = structText.lastIndexOf(QLatin1String("categoryName"));
    if (at < 0)
        return std::nullopt;
    return ReplaceAll(structText.mid(at + 12), QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The categories of each //value/struct in document order, read as a stream, so that a
// long list is not held as a document tree. Nothing when the answer is one the stream
// reader may read differently from the document parser (not UTF-8, a DTD, an entity of
// its own, not well formed): the caller then parses it.
std::optional<QStringList> streamedCategories(const QByteArray &body, const QString &contentType)
{
    if (!chooseCharset(body, contentType).isUtf8() || !QByteArrayView(body).isValidUtf8())
        return std::nullopt;
    // Fed in slices: given the whole answer at once, the reader would hold all of it
    // decoded as well.
    constexpr qsizetype kSlice = 64 * 1024;
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false); // names as written, prefix included
    qsizetype fed = 0;
    auto feed = [&] {
        xml.addData(body.mid(fed, kSlice));
        fed += kSlice;
    };
    feed();
    struct Open {
        qsizetype depth; // of the struct element
        qsizetype slot;  // its place in document order
        QString text;    // its descendants' text so far
    };
    std::vector<Open> open;
    std::vector<std::optional<QString>> found;
    QStringList path;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < body.size()) {
            feed();
            continue;
        }
        if (xml.atEnd())
            break;
        switch (token) {
        case QXmlStreamReader::StartElement: {
            const bool match = xml.qualifiedName() == QLatin1String("struct") && !path.isEmpty()
                && path.last() == QLatin1String("value");
            path.append(xml.qualifiedName().toString());
            if (match) {
                open.push_back({path.size(), qsizetype(found.size()), QString()});
                found.emplace_back();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty() && open.back().depth == path.size()) {
                found[size_t(open.back().slot)] = categoryOf(open.back().text);
                open.pop_back();
            }
            path.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // The document parser drops text that is only white space, except CDATA.
            if (xml.isWhitespace() && !xml.isCDATA())
                break;
            for (Open &o : open)
                o.text += xml.text();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        default:
            break;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    QStringList names;
    for (std::optional<QString> &name : found)
        if (name)
            names.append(std::move(*name));
    return names;
}

// The same from the document tree; an answer that does not parse has none.
QStringList parsedCategories(const QByteArray &body, const QString &contentType)
{
    XmlDocument doc;
    doc.loadXml(body, contentType);
    QStringList names;
    const XmlNodeList structs = doc.selectNodes(QStringLiteral("//value/struct"));
    for (int i = 0; i < structs.length(); ++i)
        if (const std::optional<QString> name = categoryOf(structs.item(i).text()))
            names.append(*name);
    return names;
}

} // namespace

void FetchCategoryList(const PostRequest &request, const Environment &env)
{
    RefuseSealedPassword(request.password);
    const QString headline = QCoreApplication::translate("WordPress", "Fetching the category list from WordPress failed.");
    RefusePlainHttpLogin(request.endpointUrl, env.settings, headline);
    env.reportStep(QCoreApplication::translate("Progress", "WordPress: reading the category list"));
    HttpRequest http(env.settings);
    using namespace xmlrpc;
    sendXmlRpc(http, request.endpointUrl,
               requestText(QStringLiteral("mt.getCategoryList"),
                           {stringValue(QString()), stringValue(request.userId), stringValue(request.password)}),
               env);

    // A fault is parsed only when the answer names one; the list is read as a stream
    // (a document tree only where the stream could read it otherwise), so that a long
    // list is not held as a tree.
    const std::optional<QString> fault = faultOf(http.responseBody(), http.contentType());
    const auto fail = [&](const QString &cause) {
        const QStringList lines = QStringList{cause}
            + explainRefusal(http.status(), fault.value_or(QString()), request.endpointUrl, http.effectiveUrl());
        return lines.join(QLatin1Char('\n')) + (fault ? detailLine(*fault) : QString());
    };
    if (http.status() < 200 || http.status() > 299)
        throw NetworkError(headline, fail(describeHttpStatus(request.endpointUrl, http.status())));

    // An answer that does not parse leaves the list empty.
    std::optional<QStringList> names = streamedCategories(http.responseBody(), http.contentType());
    if (!names)
        names = parsedCategories(http.responseBody(), http.contentType());

    TextFileWriter file = env.folder.openForOutput(kCategoryFile);
    for (const QString &name : *names)
        file.writeLine(name);
    file.close();

    if (fault)
        throw PublishError(headline, fail(QCoreApplication::translate("WordPress", "WordPress refused the request.")));
}

} // namespace vellumar
