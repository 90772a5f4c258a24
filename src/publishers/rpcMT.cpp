#include "publishers/rpcMT.h"

#include "platform/CodePage.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/MarkupEscape.h"
#include "platform/http/NetworkMessages.h"
#include "platform/PasswordProtection.h"
#include "platform/RunControl.h"
#include "publishers/PlainHttpLogin.h"
#include "publishers/PublishRecord.h"
#include "publishers/WordPressOptions.h"

#include <QCoreApplication>
#include <cstdlib>

namespace vellumar {
namespace {
// The context of the WordPress publisher's messages.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(WordPress)
};
} // namespace

namespace {

struct Step {
    const char *method;
    const char *what;
    const char *progress; // the step as the progress window shows it
};

constexpr Step kUpload{"wp.uploadFile", QT_TRANSLATE_NOOP("WordPress", "uploading the featured image"),
                       QT_TRANSLATE_NOOP("Progress", "WordPress: uploading the featured image")};
constexpr Step kNewPost{"metaWeblog.newPost", QT_TRANSLATE_NOOP("WordPress", "creating the draft post"),
                        QT_TRANSLATE_NOOP("Progress", "WordPress: creating the draft")};
constexpr Step kCategoryList{"mt.getCategoryList", QT_TRANSLATE_NOOP("WordPress", "reading the category list"),
                             QT_TRANSLATE_NOOP("Progress", "WordPress: reading the category list")};
constexpr Step kSetCategory{"mt.setPostCategories", QT_TRANSLATE_NOOP("WordPress", "filing the post under its category"),
                            QT_TRANSLATE_NOOP("Progress", "WordPress: setting the category")};
constexpr Step kPublish{"mt.publishPost", QT_TRANSLATE_NOOP("WordPress", "publishing the post"),
                        QT_TRANSLATE_NOOP("Progress", "WordPress: publishing the post")};

const QString kSeparator = QStringLiteral(
    "★★★★★★★★★★Format(\"YYYY/MM/DD HH:MM:SS)\", CStr(DateTime.Now)) ");

// Stands where the body goes into the draft's request built around it.
const QChar kMark(0xFFFF);

class Publish {
public:
    Publish(const PostRequest &request, const Environment &env);

    QString run();
    const QString &postId() const { return m_postId; }

private:
    int numberOf(const Step &step) const { return int(m_plan.indexOf(&step)) + 1; }
    QString request(const Step &step, const QString &password) const;
    QString newPostRequest(const QString &user, const QString &pass) const;
    QString uploadRequest(const QString &password) const;
    QString call(const Step &step);
    QString callUpload();
    QString draftNote() const;
    // What a stop while step's request was in flight leaves on the blog: a draft may have
    // been made (the draft step), the post may have been published (the publish step).
    std::optional<BlogOutcome> inFlightOutcome(const Step &step) const;
    void makeOrResumeDraft();
    // Throws the failure of step: why (reason), what to do, the draft left, then detail.
    [[noreturn]] void fail(const Step &step, const QStringList &reason, const QString &detail = {},
                           const QString &fault = {});
    void readAnswer(const Step &step, const QString &answer);
    QString fileUnderCategory(const QString &categoryList);
    void writeDump();
    // The record written, or being written while the last call is in flight: "" or the note
    // saying it could not be written (WriteRecordNoting).
    QString recordNote();

    const PostRequest &m_request;
    const PostOptions &m_options;
    const Environment &m_env;
    HttpRequest m_http;
    std::optional<FeaturedImage> m_image;
    QList<const Step *> m_plan; // the calls this publish makes, in order

    bool m_draftMade = false;
    bool m_networkFailure = false;
    QString m_newPostResponse;
    QString m_postId;
    QString m_categoryId;
    QString m_attachmentId;
    QString m_setCategoryDump;
    QString m_publishDump;
    QString m_uploadDump;
    QString m_uploadResponse;
    StopNote m_draftNote; // what a stop must say once the draft exists
    // The record, complete before the publish call, written while that call is in flight
    // (its members are not changed meanwhile).
    std::optional<RecordWrittenAside> m_recordWrite;
};

Publish::Publish(const PostRequest &request, const Environment &env)
    : m_request(request), m_options(request.options), m_env(env), m_http(env.settings)
{
    // Every option is checked before the first request.
    m_image = CheckPostOptions(m_options);
    if (m_image && !m_request.resumePostId.isEmpty())
        m_image.reset(); // the draft an earlier run left has its image already
    if (m_image)
        m_plan << &kUpload;
    m_plan << &kNewPost << &kCategoryList << &kSetCategory;
    if (m_options.status != PostStatus::Draft)
        m_plan << &kPublish; // a draft stays one
}

// The draft with the options: its tags, its date, its featured image after the body.
QString Publish::newPostRequest(const QString &user, const QString &pass) const
{
    using namespace xmlrpc;
    QStringList members{member(QStringLiteral("title"), stringValue(m_request.title)),
                        member(QStringLiteral("description"), QStringLiteral("<string>") + kMark + QStringLiteral("</string>"))};
    if (!m_options.tags.isEmpty())
        members << member(QStringLiteral("mt_keywords"), stringValue(m_options.tags.join(QLatin1Char(','))));
    if (m_options.status == PostStatus::Scheduled)
        members << member(QStringLiteral("dateCreated"), dateTimeValue(m_options.scheduledAt));
    if (!m_attachmentId.isEmpty())
        members << member(QStringLiteral("wp_post_thumbnail"), rawStringValue(m_attachmentId));
    const QString shell = requestText(QLatin1String(kNewPost.method),
                                      {stringValue(QString()), user, pass, structValue(members), booleanValue(false)});
    // The body goes where the description's mark is: every inserted text before it is
    // escaped, so "<name>description</name>" occurs once.
    const QString before = QStringLiteral("<name>description</name><value><string>");
    const qsizetype at = shell.indexOf(before + kMark) + before.size();
    QString text;
    text.reserve(shell.size() + m_request.body.size() + 64);
    text += QStringView(shell).left(at);
    appendBodyText(text, m_request.body);
    text += QStringView(shell).mid(at + 1);
    return text;
}

// wp.uploadFile with an empty base64 value; the image's bytes go in at kBitsAt.
QString Publish::uploadRequest(const QString &password) const
{
    using namespace xmlrpc;
    return requestText(QLatin1String(kUpload.method),
                       {stringValue(QString()), stringValue(m_request.userId), stringValue(password),
                        structValue({member(QStringLiteral("name"), stringValue(m_image->fileName)),
                                     member(QStringLiteral("type"), stringValue(m_image->mimeType)),
                                     member(QStringLiteral("bits"), QStringLiteral("<base64></base64>"))})});
}

QString Publish::request(const Step &step, const QString &password) const
{
    using namespace xmlrpc;
    const QString user = stringValue(m_request.userId);
    const QString pass = stringValue(password);
    if (&step == &kNewPost)
        return newPostRequest(user, pass);
    if (&step == &kCategoryList)
        return requestText(QLatin1String(step.method), {stringValue(QString()), user, pass});
    if (&step == &kSetCategory)
        return requestText(QLatin1String(step.method),
                           {rawStringValue(m_postId), user, pass,
                            arrayOfOne(structValue({member(QStringLiteral("categoryId"), rawStringValue(m_categoryId)),
                                                    member(QStringLiteral("isPrimary"), booleanValue(true))}))});
    return requestText(QLatin1String(step.method), {rawStringValue(m_postId), user, pass});
}

QString Publish::draftNote() const
{
    return m_draftMade ? Text::tr("The post was left on the blog as a draft (post id %1).").arg(m_postId) : QString();
}

std::optional<BlogOutcome> Publish::inFlightOutcome(const Step &step) const
{
    if (&step == &kNewPost)
        return BlogOutcome{BlogOutcome::Kind::MaybeDraft, {},
                           QCoreApplication::translate("Progress", "A draft may have been left on WordPress: the request "
                                                                   "that makes it had been sent. Look at the blog's drafts.")};
    if (&step == &kPublish)
        return BlogOutcome{BlogOutcome::Kind::MaybePosted, m_postId,
                           QCoreApplication::translate("Progress", "The WordPress post (id %1) may already have been "
                                                                   "published: look at the blog.")
                               .arg(m_postId)};
    return std::nullopt;
}

void Publish::fail(const Step &step, const QStringList &reason, const QString &detail, const QString &fault)
{
    const QString unwritten = m_recordWrite || &step != m_plan.first() || !m_newPostResponse.isEmpty() || !m_uploadResponse.isEmpty()
        ? recordNote()
        : QString();
    QStringList lines{Text::tr("It stopped at step %1 of %2 (%3).")
                          .arg(numberOf(step))
                          .arg(m_plan.size())
                          .arg(QCoreApplication::translate("WordPress", step.what))};
    lines += reason;
    if (!unwritten.isEmpty())
        lines << unwritten;
    const int status = m_networkFailure ? 0 : m_http.status();
    lines += xmlrpc::explainRefusal(status, fault, m_request.endpointUrl, m_networkFailure ? QString() : m_http.effectiveUrl());
    // What is on the blog: a post whose publish request went out and got no answer may be
    // published; otherwise the draft, unless the blog refused the draft an earlier run left
    // (it may have been deleted since), which is not gone on with again.
    std::optional<BlogOutcome> done;
    if (&step == &kPublish && m_networkFailure && m_http.requestSent())
        done = inFlightOutcome(step);
    else if (m_draftMade && !(!m_request.resumePostId.isEmpty() && !fault.isEmpty() && numberOf(step) >= numberOf(kSetCategory)))
        done = BlogOutcome{BlogOutcome::Kind::Draft, m_postId, draftNote()};
    if (done)
        lines.append(done->text);
    else if (m_draftMade)
        lines.append(draftNote());
    else if (!m_attachmentId.isEmpty())
        lines.append(Text::tr("The featured image was uploaded (attachment id %1) and stays in the blog's media library.")
                         .arg(m_attachmentId));
    // The XML-RPC method is a technical name: it goes on the detail line, before the
    // library's or the blog's own text.
    const QString method = QLatin1String(step.method);
    const QString detailStart = detailLine(QStringLiteral("-")).chopped(1);
    const QString detailWithMethod = detail.startsWith(detailStart)
        ? detailStart + method + QStringLiteral(": ") + detail.mid(detailStart.size())
        : detail + detailLine(method);
    const QString text = lines.join(QLatin1Char('\n')) + detailWithMethod;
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

// Stops at step unless the answer is a good XML-RPC answer.
void Publish::readAnswer(const Step &step, const QString &answer)
{
    const std::optional<QString> fault = xmlrpc::faultOf(m_http.responseBody(), m_http.contentType());
    const QString faultText = fault.value_or(QString());
    const int status = m_http.status();
    if (status < 200 || status > 299)
        fail(step, {describeHttpStatus(m_request.endpointUrl, status)}, fault ? detailLine(*fault) : QString(), faultText);
    if (fault) {
        QStringList reason;
        if (&step == &kUpload && faultText.contains(QLatin1String("(fault 401)")))
            reason << Text::tr("The account may not upload files to this blog, so the featured image cannot be set.")
                   << Text::tr("Log in with an account that has the role of author, editor or administrator, or "
                               "choose no featured image in 「投稿オプション」.");
        else if (!xmlrpc::faultNamesItsCause(faultText))
            reason << Text::tr("WordPress refused the request."); // a fault that says why needs no line
        fail(step, reason, detailLine(*fault), faultText);
    }
    if (!answer.contains(QLatin1String("<methodResponse")) || !answer.contains(QLatin1String("<params")))
        fail(step, {Text::tr("The answer from \"%1\" is not an XML-RPC answer.").arg(shownAddress(m_request.endpointUrl))});
}

// Makes one call and returns its answer once it has been read as a good XML-RPC answer.
QString Publish::call(const Step &step)
{
    m_env.reportStep(QCoreApplication::translate("Progress", step.progress), numberOf(step), int(m_plan.size()));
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
    if (&step == &kNewPost)
        m_newPostResponse = answer;
    readAnswer(step, answer);
    return answer;
}

// Uploads the featured image; its bytes go into the request alone, never into the dump.
QString Publish::callUpload()
{
    m_env.reportStep(QCoreApplication::translate("Progress", kUpload.progress), numberOf(kUpload), int(m_plan.size()));
    const CodePage &codePage = m_env.folder.codePage();
    const QString mask = QString::fromUtf16(kPasswordMask);
    // Every inserted text is escaped, so the bits member occurs once.
    const QString bitsAt = QStringLiteral("<name>bits</name><value>");
    const auto split = [&](const QString &password) {
        const QString text = codePage.roundTrip(xmlCarriableText(uploadRequest(password)));
        const qsizetype at = text.indexOf(bitsAt) + bitsAt.size();
        return std::pair{text.left(at), text.mid(at + QStringLiteral("<base64></base64>").size())};
    };
    const auto [maskedHead, maskedTail] = split(mask);
    m_uploadDump = maskedHead + Text::tr("(%1 bytes of image data left out)").arg(m_image->bytes.size()) + maskedTail;
    const auto [head, tail] = split(m_request.password);
    try {
        sendXmlRpcBytes(m_http, m_request.endpointUrl, head.toUtf8() + xmlrpc::base64Value(m_image->bytes) + tail.toUtf8());
    } catch (const NetworkError &e) {
        m_networkFailure = true;
        const auto [cause, detail] = splitDetail(e.message());
        fail(kUpload, {cause}, detail);
    }
    m_uploadResponse = m_http.responseText();
    readAnswer(kUpload, m_uploadResponse);
    std::optional<QString> id = cutMemberValue(m_uploadResponse, QStringLiteral("attachment_id"));
    if (!id)
        id = cutMemberValue(m_uploadResponse, QStringLiteral("id"));
    if (!id)
        fail(kUpload, {Text::tr("No attachment id could be read from the blog's answer.")});
    return *id;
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
    TextFileWriter dump = m_env.folder.openForOverwrite(QStringLiteral("\\xxx.txt"));
    const QString items[] = {m_newPostResponse, kSeparator, m_publishDump, kSeparator, m_postId,
                             kSeparator, m_setCategoryDump, kSeparator, m_categoryId};
    for (const QString &item : items)
        dump.writeLine(item);
    // With a featured image, its upload follows the nine items (the image's bytes left out).
    if (m_image) {
        for (const QString &item : {kSeparator, m_uploadDump, kSeparator, m_uploadResponse})
            dump.writeLine(item);
    }
    dump.close();
}

QString Publish::recordNote()
{
    return m_recordWrite ? m_recordWrite->note() : WriteRecordNoting([this] { writeDump(); });
}

// Steps 2 and 3: files the post under its category; the notice when none was set.
QString Publish::fileUnderCategory(const QString &categoryList)
{
    const std::optional<QString> categoryId = cutCategoryId(categoryList, m_request.category);
    if (categoryId && categoryId->isEmpty())
        fail(kCategoryList, {Text::tr("The blog listed the category \"%1\" without an id, so the post cannot be "
                                      "filed under it.")
                                 .arg(m_request.category)});
    if (categoryId) {
        m_categoryId = *categoryId;
        m_setCategoryDump = m_env.folder.codePage().roundTrip(request(kSetCategory, QString::fromUtf16(kPasswordMask)));
        call(kSetCategory);
        return QString();
    }
    if (m_request.category.isEmpty())
        return Text::tr("(no category was set: no category was chosen)");
    return Text::tr("(no category was set: the blog has no category named \"%1\")").arg(m_request.category);
}

// Step 1, or the draft an earlier run left.
void Publish::makeOrResumeDraft()
{
    if (m_request.resumePostId.isEmpty()) {
        call(kNewPost);
        const std::optional<QString> postId = cutPostId(m_newPostResponse);
        if (!postId)
            fail(kNewPost, {Text::tr("No post id could be read from the blog's answer.")});
        m_postId = *postId;
    } else {
        // The draft an earlier run left: the steps after the draft on it.
        if (!isPostIdNumber(m_request.resumePostId))
            throw InputError(Text::tr("Publishing to WordPress failed."),
                             Text::tr("The draft to continue has no valid post id (\"%1\").").arg(m_request.resumePostId));
        m_postId = m_request.resumePostId;
    }
    m_draftMade = true;
    m_draftNote.set(BlogOutcome{BlogOutcome::Kind::Draft, m_postId,
                                QCoreApplication::translate("Progress", "A draft (post id %1) was left on WordPress.").arg(m_postId)});
}

QString Publish::run()
{
    if (m_image)
        m_attachmentId = callUpload(); // a failed upload stops before the post is made

    makeOrResumeDraft();

    QStringList notices{fileUnderCategory(call(kCategoryList))};
    if (m_plan.contains(&kPublish)) {
        // The dump holds the texts as sent, with the password masked.
        m_publishDump = m_env.folder.codePage().roundTrip(request(kPublish, QString::fromUtf16(kPasswordMask)));
        m_recordWrite.emplace([this] { writeDump(); });
        call(kPublish);
    }
    m_draftNote.clear();

    notices << recordNote() << postOutcomeNotice(m_options, m_postId) << xmlChangeNotes(m_request);
    notices.removeAll(QString());
    return notices.join(QLatin1Char('\n'));
}

} // namespace

QString PublishWordPress(const PostRequest &request, const Environment &env, QString *postId)
{
    RefuseSealedPassword(request.password);
    RefusePlainHttpLogin(request.endpointUrl, env.settings, Text::tr("Publishing to WordPress failed."));
    Publish publish(request, env);
    const QString notice = publish.run();
    if (postId)
        *postId = publish.postId();
    return notice;
}

} // namespace vellumar
