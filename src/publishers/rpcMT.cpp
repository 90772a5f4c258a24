#include "publishers/rpcMT.h"

#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/NetworkMessages.h"
#include "platform/MarkupEscape.h"
#include "platform/PasswordProtection.h"
#include "platform/ReplaceAll.h"
#include "platform/RunControl.h"
#include "platform/TextCharset.h"
#include "platform/XmlDocument.h"
#include "publishers/WordPressRest.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <cstdlib>

namespace vellumar {
namespace {
// The context of the WordPress publisher's messages.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(WordPress)
};
} // namespace

namespace xmlrpc {

namespace {

const QString kCdataOpen = QStringLiteral("<![CDATA[");
const QString kCdataClose = QStringLiteral("]]>");

// Appends the article body: the composer's CDATA section travels as a CDATA section; a
// "]]>" inside it ends the section and opens a new one, so the text arrives unchanged.
// Written straight into out, since the body is the one large part of a request.
void appendBodyText(QString &out, const QString &body)
{
    if (body.size() >= kCdataOpen.size() + kCdataClose.size() && body.startsWith(kCdataOpen)
        && body.endsWith(kCdataClose)) {
        const QStringView inner =
            QStringView(body).mid(kCdataOpen.size(), body.size() - kCdataOpen.size() - kCdataClose.size());
        out += kCdataOpen;
        qsizetype from = 0;
        for (qsizetype at; (at = inner.indexOf(kCdataClose, from)) >= 0; from = at + kCdataClose.size()) {
            out += inner.mid(from, at - from);
            out += QLatin1String("]]]]><![CDATA[>");
        }
        out += inner.mid(from);
        out += kCdataClose;
        return;
    }
    out += escapeText(body);
}

// A text that came out of a raw answer, still in its XML form: inserted as it is.
QString rawStringValue(const QString &xmlText)
{
    return QStringLiteral("<string>") + xmlText + QStringLiteral("</string>");
}

} // namespace

QString stringValue(const QString &text)
{
    return QStringLiteral("<string>") + escapeText(text) + QStringLiteral("</string>");
}

QString booleanValue(bool value)
{
    return value ? QStringLiteral("<boolean>1</boolean>") : QStringLiteral("<boolean>0</boolean>");
}

QString member(const QString &name, const QString &value)
{
    return QStringLiteral("<member><name>") + name + QStringLiteral("</name><value>") + value
        + QStringLiteral("</value></member>");
}

QString structValue(const QStringList &members)
{
    return QStringLiteral("<struct>") + members.join(QString()) + QStringLiteral("</struct>");
}

QString arrayOfOne(const QString &element)
{
    return QStringLiteral("<array><data><value>") + element + QStringLiteral("</value></data></array>");
}

QString requestText(const QString &methodName, const QStringList &paramValues)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?><methodCall><methodName>") + methodName
        + QStringLiteral("</methodName><params>");
    for (const QString &value : paramValues)
        text += QStringLiteral("<param><value>") + value + QStringLiteral("</value></param>");
    return text + QStringLiteral("</params></methodCall>");
}

std::optional<QString> faultOf(const QByteArray &body, const QString &contentType)
{
    // No fault element without its name in the bytes (in any narrow charset): a long
    // answer is then not parsed for nothing.
    const QString charset = chooseCharset(body, contentType).name;
    const bool wide = charset.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive)
        || charset.startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive)
        || charset.startsWith(QLatin1String("UCS"), Qt::CaseInsensitive);
    if (!wide && !body.contains("<fault"))
        return std::nullopt;
    XmlDocument doc;
    if (!doc.loadXml(body, contentType))
        return std::nullopt;
    return faultOf(doc);
}


std::optional<QString> faultOf(const XmlDocument &doc)
{
    const XmlNodeList members = doc.selectNodes(QStringLiteral("/methodResponse/fault/value/struct/member"));
    if (!doc.selectSingleNode(QStringLiteral("/methodResponse/fault")))
        return std::nullopt;
    QString code;
    QString message;
    for (int i = 0; i < members.length(); ++i) {
        const QString name = members.item(i).selectSingleNode(QStringLiteral("name")).text().trimmed();
        const QString value = members.item(i).selectSingleNode(QStringLiteral("value")).text();
        if (name == QLatin1String("faultString"))
            message = value;
        else if (name == QLatin1String("faultCode"))
            code = value.trimmed();
    }
    if (message.isEmpty())
        message = QStringLiteral("an XML-RPC fault without a message");
    return code.isEmpty() ? message : QStringLiteral("%1 (fault %2)").arg(message, code);
}

namespace {

// The likely cause of a refusal that its status or fault names: 403 (user or password)
// or 405 / "XML-RPC services are disabled" (XML-RPC switched off).
enum class Refusal { Other, Login, XmlRpcOff };
Refusal refusalOf(int status, const QString &fault)
{
    if (status == 403 || fault.contains(QLatin1String("(fault 403)")))
        return Refusal::Login;
    if (status == 405 || fault.contains(QLatin1String("XML-RPC services are disabled"), Qt::CaseInsensitive)
        || fault.contains(QLatin1String("(fault 405)")))
        return Refusal::XmlRpcOff;
    return Refusal::Other;
}

bool endsInXmlRpcPhp(const QString &url)
{
    return QUrl(url.trimmed()).path().endsWith(QLatin1String("/xmlrpc.php"), Qt::CaseInsensitive);
}

} // namespace

QStringList explainRefusal(int status, const QString &fault, const QString &url, const QString &reachedUrl)
{
    QStringList lines;
    const QString typed = url.trimmed();
    const bool redirected = !reachedUrl.isEmpty() && shownAddress(reachedUrl) != shownAddress(typed);
    const Refusal refusal = refusalOf(status, fault);
    if (refusal == Refusal::Login) {
        lines << Text::tr("WordPress did not accept the user name or password.")
              << Text::tr("Check the \"ID\" and \"PassWord\" boxes.");
    } else if (redirected) {
        // The blog answers from elsewhere: the redirect is the likely cause, whatever the
        // status that followed it.
        lines << Text::tr("The address \"%1\" redirected to \"%2\". If that is the blog's address, enter it in "
                          "\"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\".")
                     .arg(shownAddress(typed), shownAddress(reachedUrl));
    } else if (refusal == Refusal::XmlRpcOff) {
        lines << Text::tr("The blog has XML-RPC switched off.")
              << Text::tr("Switch XML-RPC on for the blog (a plug-in or the web server may be blocking xmlrpc.php).");
    }
    // A blog with XML-RPC switched off or blocked (403, 405) can still take posts over its
    // REST API; not worth saying when a redirect is the cause.
    if (!redirected && isXmlRpcSwitchedOff(status, fault))
        lines << restApiSuggestion(typed);
    if (!endsInXmlRpcPhp(typed))
        lines << Text::tr("\"RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ\" needs the blog's XML-RPC address, which ends in xmlrpc.php (for "
                          "example https://example.com/xmlrpc.php).");
    return lines;
}

} // namespace xmlrpc

void sendXmlRpc(HttpRequest &http, const QString &url, QString requestText, const Environment &env)
{
    http.open(QStringLiteral("POST"), url, false);
    http.setCarriesCredentials(); // every call holds the login
    http.setRequestHeader(QStringLiteral("User-Agent"), QString());
    // A UTF-8 code page holds every character: its round trip changes nothing, so the
    // text is encoded once. The text is let go before the transfer.
    // A character XML 1.0 cannot carry makes the whole request "not well formed".
    requestText = xmlCarriableText(requestText);
    const CodePage &codePage = env.folder.codePage();
    const QByteArray bytes = codePage.isUtf8() ? requestText.toUtf8() : codePage.roundTrip(requestText).toUtf8();
    requestText = QString();
    http.send(bytes);
}

namespace {

// "<value>" then the value typed as one of types, or untyped; capture 2 or 3 holds it
// whole, exactly as sent (blanks inside the value are part of it).
QString typedValuePattern(const QString &types)
{
    return QStringLiteral("<value>(?:\\s*<(%1)>([^<]*)</\\1>\\s*|([^<]*))</value>").arg(types);
}

QString capturedValue(const QRegularExpressionMatch &m)
{
    return m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
}

} // namespace

std::optional<QString> cutCategoryId(const QString &categoryList, const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // The form a name holding "&" takes in the raw list.
    const QString rawName = ReplaceAll(name, QStringLiteral("&"), QStringLiteral("&amp;amp;"));
    static const QRegularExpression nameMember(
        QStringLiteral("<name>\\s*categoryName\\s*</name>\\s*") + typedValuePattern(QStringLiteral("string")));
    static const QRegularExpression idMember(
        QStringLiteral("<name>\\s*categoryId\\s*</name>\\s*") + typedValuePattern(QStringLiteral("int|i4|string")));

    bool listedWithoutId = false;
    auto matches = nameMember.globalMatch(categoryList);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        // A whole value: News never matches Tokyo News.
        if (capturedValue(m) != rawName)
            continue;
        // The id is the categoryId member of the same struct.
        const qsizetype at = m.capturedStart();
        qsizetype begin = categoryList.lastIndexOf(QStringLiteral("<struct>"), at);
        qsizetype end = categoryList.indexOf(QStringLiteral("</struct>"), at);
        if (begin < 0)
            begin = 0;
        if (end < 0)
            end = categoryList.size();
        const QRegularExpressionMatch id = idMember.match(categoryList.mid(begin, end - begin));
        if (id.hasMatch() && !capturedValue(id).trimmed().isEmpty())
            return capturedValue(id).trimmed();
        listedWithoutId = true;
    }
    return listedWithoutId ? std::optional<QString>(QString()) : std::nullopt;
}

bool isPostIdNumber(const QString &id)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,19}$"));
    return digits.match(id).hasMatch();
}

std::optional<QString> cutPostId(const QString &newPostResponse)
{
    static const QRegularExpression firstParam(QStringLiteral("<params>\\s*<param>\\s*")
                                               + typedValuePattern(QStringLiteral("string|int|i4")));
    const QRegularExpressionMatch m = firstParam.match(newPostResponse);
    if (!m.hasMatch())
        return std::nullopt;
    const QString id = capturedValue(m).trimmed();
    if (!isPostIdNumber(id))
        return std::nullopt;
    return id;
}

namespace {

struct Step {
    int number;
    const char *method;
    const char *what;
    const char *progress; // the step as the progress window shows it
};

constexpr Step kNewPost{1, "metaWeblog.newPost", QT_TRANSLATE_NOOP("WordPress", "creating the draft post"),
                        QT_TRANSLATE_NOOP("Progress", "WordPress: creating the draft")};
constexpr Step kCategoryList{2, "mt.getCategoryList", QT_TRANSLATE_NOOP("WordPress", "reading the category list"),
                             QT_TRANSLATE_NOOP("Progress", "WordPress: reading the category list")};
constexpr Step kSetCategory{3, "mt.setPostCategories", QT_TRANSLATE_NOOP("WordPress", "filing the post under its category"),
                            QT_TRANSLATE_NOOP("Progress", "WordPress: setting the category")};
constexpr Step kPublish{4, "mt.publishPost", QT_TRANSLATE_NOOP("WordPress", "publishing the post"),
                        QT_TRANSLATE_NOOP("Progress", "WordPress: publishing the post")};

const QString kSeparator = QStringLiteral(
    "★★★★★★★★★★Format(\"YYYY/MM/DD HH:MM:SS)\", CStr(DateTime.Now)) ");

class Publish {
public:
    Publish(const PostRequest &request, const Environment &env)
        : m_request(request), m_env(env), m_http(env.settings) {}

    QString run();
    const QString &postId() const { return m_postId; }

private:
    QString request(const Step &step, const QString &password) const;
    QString call(const Step &step);
    // Throws the failure of step: why (reason), what to do, the draft left, then detail.
    [[noreturn]] void fail(const Step &step, const QStringList &reason, const QString &detail = {},
                           const QString &fault = {});
    QString draftNote() const;
    // What a stop while step's request was in flight leaves on the blog: a draft may have
    // been made (step 1), the post may have been published (step 4).
    std::optional<BlogOutcome> inFlightOutcome(const Step &step) const;
    void writeDump();

    const PostRequest &m_request;
    const Environment &m_env;
    HttpRequest m_http;

    bool m_draftMade = false;
    bool m_networkFailure = false;
    QString m_newPostResponse;
    QString m_postId;
    QString m_categoryId;
    QString m_setCategoryDump;
    QString m_publishDump;
    StopNote m_draftNote; // what a stop must say once the draft exists
};

QString Publish::request(const Step &step, const QString &password) const
{
    using namespace xmlrpc;
    const QString user = stringValue(m_request.userId);
    const QString pass = stringValue(password);
    switch (step.number) {
    case 1: {
        // The text around the body, with one mark where the body goes (the last one: only
        // the boolean follows it), then the body written into it once.
        const QString mark(QChar(0xFFFF));
        const QString shell = requestText(
            QLatin1String(step.method),
            {stringValue(QString()), user, pass,
             structValue({member(QStringLiteral("title"), stringValue(m_request.title)),
                          member(QStringLiteral("description"), QStringLiteral("<string>") + mark + QStringLiteral("</string>"))}),
             booleanValue(false)});
        const qsizetype at = shell.lastIndexOf(mark);
        QString text;
        text.reserve(shell.size() + m_request.body.size() + 64);
        text += QStringView(shell).left(at);
        appendBodyText(text, m_request.body);
        text += QStringView(shell).mid(at + 1);
        return text;
    }
    case 2:
        return requestText(QLatin1String(step.method), {stringValue(QString()), user, pass});
    case 3:
        return requestText(QLatin1String(step.method),
                           {rawStringValue(m_postId), user, pass,
                            arrayOfOne(structValue({member(QStringLiteral("categoryId"), rawStringValue(m_categoryId)),
                                                    member(QStringLiteral("isPrimary"), booleanValue(true))}))});
    default:
        return requestText(QLatin1String(step.method), {rawStringValue(m_postId), user, pass});
    }
}

QString Publish::draftNote() const
{
    return m_draftMade ? Text::tr("The post was left on the blog as a draft (post id %1).").arg(m_postId) : QString();
}

std::optional<BlogOutcome> Publish::inFlightOutcome(const Step &step) const
{
    if (step.number == kNewPost.number)
        return BlogOutcome{BlogOutcome::Kind::MaybeDraft, {},
                           QCoreApplication::translate("Progress", "A draft may have been left on WordPress: the request "
                                                                   "that makes it had been sent. Look at the blog's drafts.")};
    if (step.number == kPublish.number)
        return BlogOutcome{BlogOutcome::Kind::MaybePosted, m_postId,
                           QCoreApplication::translate("Progress", "The WordPress post (id %1) may already have been "
                                                                   "published: look at the blog.")
                               .arg(m_postId)};
    return std::nullopt;
}

void Publish::fail(const Step &step, const QStringList &reason, const QString &detail, const QString &fault)
{
    if (step.number > 1 || !m_newPostResponse.isEmpty())
        writeDump();
    QStringList lines{Text::tr("It stopped at step %1 of 4 (%2, %3).")
                          .arg(step.number)
                          .arg(QCoreApplication::translate("WordPress", step.what), QLatin1String(step.method))};
    lines += reason;
    const int status = m_networkFailure ? 0 : m_http.status();
    lines += xmlrpc::explainRefusal(status, fault, m_request.endpointUrl, m_networkFailure ? QString() : m_http.effectiveUrl());
    // What is on the blog: a post whose publish request went out and got no answer may be
    // published; otherwise the draft, unless the blog refused the draft an earlier run left
    // (it may have been deleted since), which is not gone on with again.
    std::optional<BlogOutcome> done;
    if (step.number == kPublish.number && m_networkFailure && m_http.requestSent())
        done = inFlightOutcome(step);
    else if (m_draftMade && !(!m_request.resumePostId.isEmpty() && !fault.isEmpty() && step.number >= kSetCategory.number))
        done = BlogOutcome{BlogOutcome::Kind::Draft, m_postId, draftNote()};
    if (done)
        lines.append(done->text);
    else if (m_draftMade)
        lines.append(draftNote());
    const QString text = lines.join(QLatin1Char('\n')) + detail;
    const QString headline = Text::tr("Publishing to WordPress failed.");
    const auto raise = [&done](auto error) {
        if (done)
            error.addDone(*done);
        throw error;
    };
    if (m_networkFailure)
        raise(NetworkError(headline, text));
    raise(PublishError(headline, text));
    std::abort(); // not reached: raise throws
}

// Makes one call and returns its answer once it has been read as a good XML-RPC answer.
QString Publish::call(const Step &step)
{
    m_env.reportStep(QCoreApplication::translate("Progress", step.progress), step.number, 4);
    try {
        sendXmlRpc(m_http, m_request.endpointUrl, request(step, m_request.password), m_env);
    } catch (const RunStopped &stop) {
        // Stopped while the answer was awaited: the blog may have acted on the request.
        const std::optional<BlogOutcome> inFlight = inFlightOutcome(step);
        if (!inFlight || !m_http.requestSent())
            throw;
        throwStopWith(stop, m_draftNote, *inFlight);
    } catch (const NetworkError &e) {
        // The plain cause first, the library's text last.
        m_networkFailure = true;
        const auto [cause, detail] = splitDetail(e.message());
        fail(step, {cause}, detail);
    }
    const QString answer = m_http.responseText();
    if (step.number == 1)
        m_newPostResponse = answer;

    const std::optional<QString> fault = xmlrpc::faultOf(m_http.responseBody(), m_http.contentType());
    const QString faultText = fault.value_or(QString());
    const int status = m_http.status();
    if (status < 200 || status > 299)
        fail(step, {describeHttpStatus(m_request.endpointUrl, status)}, fault ? detailLine(*fault) : QString(), faultText);
    if (fault) {
        // A fault whose code says why needs no line of its own.
        const bool named = xmlrpc::refusalOf(0, faultText) != xmlrpc::Refusal::Other;
        fail(step, named ? QStringList() : QStringList{Text::tr("WordPress refused the request.")}, detailLine(*fault), faultText);
    }
    if (!answer.contains(QLatin1String("<methodResponse")) || !answer.contains(QLatin1String("<params")))
        fail(step, {Text::tr("The answer from \"%1\" is not an XML-RPC answer.").arg(shownAddress(m_request.endpointUrl))});
    return answer;
}

// The lines that say what sendXmlRpc changed in the title and the body, if anything.
QStringList xmlChangeNotes(const PostRequest &request)
{
    QStringList notes;
    const std::pair<QString, const QString *> texts[] = {
        {Text::tr("the box \"%1\"").arg(QStringLiteral("タイトル")), &request.title},
        {Text::tr("the article's body"), &request.body},
    };
    for (const auto &[where, text] : texts) {
        XmlTextChanges changes;
        xmlCarriableText(*text, &changes);
        if (changes.lineBreaks > 0)
            notes.append(Text::tr("(%1 form feed or vertical tab characters in %2 were sent as line breaks: XML-RPC "
                                  "cannot carry them)")
                             .arg(changes.lineBreaks)
                             .arg(where));
        if (!changes.leftOut.isEmpty()) {
            QStringList codes; // each one once
            for (const char16_t c : changes.leftOut) {
                const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
                if (!codes.contains(code))
                    codes.append(code);
            }
            notes.append(Text::tr("(%1 characters in %2 were left out, since XML-RPC cannot carry them: %3)")
                             .arg(changes.leftOut.size())
                             .arg(where, codes.join(QStringLiteral(", "))));
        }
    }
    return notes;
}

void Publish::writeDump()
{
    TextFileWriter dump = m_env.folder.openForOutput(QStringLiteral("\\xxx.txt"));
    const QString items[] = {m_newPostResponse, kSeparator, m_publishDump, kSeparator, m_postId,
                             kSeparator, m_setCategoryDump, kSeparator, m_categoryId};
    for (const QString &item : items)
        dump.writeLine(item);
    dump.close();
}

QString Publish::run()
{
    // The dump holds the texts as sent, with the password masked.
    const QString mask = QString::fromUtf16(kPasswordMask);
    auto sentForm = [this](const QString &text) { return m_env.folder.codePage().roundTrip(text); };

    if (m_request.resumePostId.isEmpty()) {
        call(kNewPost);
        const std::optional<QString> postId = cutPostId(m_newPostResponse);
        if (!postId)
            fail(kNewPost, {Text::tr("No post id could be read from the blog's answer.")});
        m_postId = *postId;
    } else {
        // The draft an earlier run left: steps 2 to 4 on it.
        if (!isPostIdNumber(m_request.resumePostId))
            throw InputError(Text::tr("Publishing to WordPress failed."),
                             Text::tr("The draft to continue has no valid post id (\"%1\").").arg(m_request.resumePostId));
        m_postId = m_request.resumePostId;
    }
    m_draftMade = true;
    m_draftNote.set(BlogOutcome{BlogOutcome::Kind::Draft, m_postId,
                                QCoreApplication::translate("Progress", "A draft (post id %1) was left on WordPress.").arg(m_postId)});

    const QString categoryList = call(kCategoryList);

    QString notice;
    const std::optional<QString> categoryId = cutCategoryId(categoryList, m_request.category);
    if (categoryId && categoryId->isEmpty())
        fail(kCategoryList, {Text::tr("The blog listed the category \"%1\" without an id, so the post cannot be "
                                      "filed under it.")
                                 .arg(m_request.category)});
    if (categoryId) {
        m_categoryId = *categoryId;
        m_setCategoryDump = sentForm(request(kSetCategory, mask));
        call(kSetCategory);
    } else if (m_request.category.isEmpty()) {
        notice = Text::tr("(no category was set: no category was chosen)");
    } else {
        notice = Text::tr("(no category was set: the blog has no category named \"%1\")").arg(m_request.category);
    }

    m_publishDump = sentForm(request(kPublish, mask));
    call(kPublish);
    m_draftNote.clear();

    writeDump();
    QStringList notes = xmlChangeNotes(m_request);
    if (!notice.isEmpty())
        notes.prepend(notice);
    return notes.join(QLatin1Char('\n'));
}

} // namespace

QString PublishWordPress(const PostRequest &request, const Environment &env, QString *postId)
{
    RefuseSealedPassword(request.password);
    Publish publish(request, env);
    const QString notice = publish.run();
    if (postId)
        *postId = publish.postId();
    return notice;
}

} // namespace vellumar
