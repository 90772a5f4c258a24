#include "publishers/WordPressRestSession.h"

#include "model/PostRequest.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/NetworkMessages.h"
#include "platform/PasswordProtection.h"
#include "platform/WebAddress.h"
#include "platform/WordPressAddress.h"
#include "publishers/PublishRecord.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <utility>

namespace vellumar {
namespace {

// A broken server that always names a next page must not keep a command running.
constexpr int kMaxPages = 10000;


// WordPress's messages may hold markup ("<strong>Error:</strong> ...").
QString plainText(const QString &message)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(message).remove(tag).trimmed();
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

struct Refusal {
    QString reason;
    QString advice;
};

// What an error answer means to the user, from its status and REST error code.
Refusal explain(int status, const QString &code, bool isJson, const WordPressRestSession::Step &step)
{
    if (code == QLatin1String("incorrect_password"))
        return {QCoreApplication::translate("WordPressRest", "WordPress did not accept the application password."),
                QCoreApplication::translate("WordPressRest", "Create an application password in WordPress (Users, Profile, Application Passwords) and put it "
                   "into the 「PassWord」 box as WordPress shows it; the login password does not work here.")};
    if (code == QLatin1String("invalid_username") || code == QLatin1String("invalid_email"))
        return {QCoreApplication::translate("WordPressRest", "WordPress does not know the user id."), QCoreApplication::translate("WordPressRest", "Check the 「ID」 box.")};
    if (code == QLatin1String("application_passwords_disabled")
        || code == QLatin1String("application_passwords_disabled_for_user"))
        return {QCoreApplication::translate("WordPressRest", "Application passwords are switched off on this blog or for this account."),
                QCoreApplication::translate("WordPressRest", "Ask the blog's administrator to allow application passwords.")};
    if (status == 401 || code == QLatin1String("rest_not_logged_in"))
        return {QCoreApplication::translate("WordPressRest", "WordPress did not accept the login: the application password is wrong, or the user id."),
                QCoreApplication::translate("WordPressRest", "Put an application password (WordPress: Users, Profile, Application Passwords) into the "
                   "「PassWord」 box, not the login password, and check the 「ID」 box. If both are right, the web "
                   "server may not pass the Authorization header on to WordPress.")};
    if (!step.forbidden.isEmpty() && (status == 403 || code.startsWith(QLatin1String("rest_cannot"))))
        return {step.forbidden, QCoreApplication::translate("WordPressRest", "Log in with an account that may do this (an editor or administrator), or leave the option out in 「投稿オプション」.")};
    if (code == QLatin1String("rest_cannot_create") || code == QLatin1String("rest_cannot_publish")
        || code == QLatin1String("rest_cannot_assign_term"))
        return {QCoreApplication::translate("WordPressRest", "The account may not publish posts on this blog."),
                QCoreApplication::translate("WordPressRest", "Log in with an account that has the role of author, editor or administrator.")};
    if (status == 404 && (!isJson || code == QLatin1String("rest_no_route")))
        return {QCoreApplication::translate("WordPressRest", "The site has no WordPress REST API at this address: its REST API is switched off, or the address "
                   "is wrong."),
                QCoreApplication::translate("WordPressRest", "Check the address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」; it ends in /wp-json/ (for example "
                   "https://example.com/wp-json/).")};
    return {QCoreApplication::translate("WordPressRest", "WordPress answered with HTTP status %1.").arg(status), QString()};
}

bool namesNextPage(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    static const QRegularExpression next(QStringLiteral("rel\\s*=\\s*\"?next\"?"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &[name, value] : headers) {
        if (name.compare("Link", Qt::CaseInsensitive) == 0 && next.match(QString::fromLatin1(value)).hasMatch())
            return true;
    }
    return false;
}

} // namespace

QString WordPressRestSession::stepLine(const Step &step, const QString &reason)
{
    return QCoreApplication::translate("WordPressRest", "Step %1 of %2 (%3): %4").arg(QString::number(step.number), QString::number(step.total), step.what, reason);
}

WordPressRestSession::WordPressRestSession(const PostRequest &request, QString failureHeadline, QString dumpName,
                                           const Environment &env)
    : m_env(env), m_failureHeadline(std::move(failureHeadline)), m_dumpName(std::move(dumpName)),
      m_root(restApiRoot(request.endpointUrl)), m_http(std::make_unique<HttpRequest>(env.settings))
{
    const QUrl url(m_root, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (m_root.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw InputError(m_failureHeadline, QCoreApplication::translate("WordPressRest", "The address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」 is not in the right form.")
                         + QLatin1Char('\n')
                         + QCoreApplication::translate("WordPressRest", "A WordPress REST address looks like https://example.com/wp-json/."));
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        throw InputError(m_failureHeadline,
                         QCoreApplication::translate("WordPressRest", "The application password would travel unencrypted over plain http to %1.").arg(url.host())
                         + QLatin1Char('\n')
                         + QCoreApplication::translate("WordPressRest", "Use the blog's https address (https://%1/wp-json/); plain http is allowed only to this "
                              "computer.")
                               .arg(url.host()));
    if (request.userId.isEmpty() || request.password.isEmpty())
        throw InputError(m_failureHeadline,
                         QCoreApplication::translate("WordPressRest", "The 「ID」 or 「PassWord」 box is empty.") + QLatin1Char('\n')
                         + QCoreApplication::translate("WordPressRest", "Put the user id into 「ID」 and an application password (WordPress: Users, Profile, "
                              "Application Passwords) into 「PassWord」."));
    RefuseSealedPassword(request.password); // a saved password that was never opened
    // The password as typed: the blanks WordPress shows in it are part of it.
    m_authorization = QStringLiteral("Basic ")
        + QString::fromLatin1((request.userId + QLatin1Char(':') + request.password).toUtf8().toBase64());
}

WordPressRestSession::~WordPressRestSession() = default;

bool WordPressRestSession::requestSent() const { return m_http && m_http->requestSent(); }

QJsonDocument WordPressRestSession::get(const QString &route, const Step &step)
{
    return exchange(QStringLiteral("GET"), route, nullptr, step);
}

QJsonDocument WordPressRestSession::post(const QString &route, const QJsonObject &body, const Step &step)
{
    Body json{QJsonDocument(body).toJson(QJsonDocument::Compact),
              {{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=UTF-8")}}, QString()};
    json.shown = QString::fromUtf8(json.bytes);
    return exchange(QStringLiteral("POST"), route, &json, step);
}

QJsonDocument WordPressRestSession::postBytes(const QString &route, const QByteArray &bytes, const QString &contentType,
                                              const QList<QPair<QString, QString>> &headers, const Step &step)
{
    Body body{bytes, {{QStringLiteral("Content-Type"), contentType}}, QString()};
    body.headers += headers;
    body.shown = QCoreApplication::translate("WordPressRest", "(%1 bytes of file data left out)").arg(bytes.size());
    return exchange(QStringLiteral("POST"), route, &body, step);
}

void WordPressRestSession::forEachPage(const QString &route, const Step &step,
                                       const std::function<bool(const QJsonArray &)> &onPage)
{
    const QChar joint = route.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    for (int page = 1; page <= kMaxPages; ++page) {
        const QJsonDocument answer = get(route + joint + QStringLiteral("page=%1").arg(page), step);
        if (!answer.isArray())
            fail(step, {QCoreApplication::translate("WordPressRest", "The answer is not the list that WordPress sends."),
                        QCoreApplication::translate("WordPressRest", "Check the address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」.")});
        if (!onPage(answer.array()))
            return;
        bool counted = false;
        const int total = m_http->responseHeader(QStringLiteral("X-WP-TotalPages")).trimmed().toInt(&counted);
        if (counted ? page >= total : !namesNextPage(m_http->responseHeaders()))
            return;
    }
}

QJsonDocument WordPressRestSession::exchange(const QString &method, const QString &route, const Body *body,
                                             const Step &step)
{
    const QString url = m_root + route;
    QList<QPair<QString, QString>> headers{{QStringLiteral("Authorization"), m_authorization},
                                           {QStringLiteral("Accept"), QStringLiteral("application/json")},
                                           {QStringLiteral("User-Agent"), QStringLiteral("Vellumar")}};
    if (body)
        headers += body->headers;
    m_http->open(method, url, false);
    QStringList sent{method + QLatin1Char(' ') + withoutUserInfo(url)};
    for (const auto &[name, value] : headers) {
        m_http->setRequestHeader(name, value);
        // The transcript never holds the password.
        const bool secret = name == QLatin1String("Authorization");
        sent << name + QStringLiteral(": ") + (secret ? QStringLiteral("Basic ") + QString::fromUtf16(kPasswordMask) : value);
    }
    if (body)
        sent << QString() << body->shown;
    m_transcript << sent;
    try {
        if (body)
            m_http->send(body->bytes);
        else
            m_http->send();
    } catch (const NetworkError &e) {
        m_transcript << QString() << e.message() << QStringLiteral("----");
        const QString unwritten = writeTranscript();
        QString text = stepLine(step, e.message());
        if (!unwritten.isEmpty())
            text += QLatin1Char('\n') + unwritten;
        for (const QString &done : m_doneNotes)
            text += QLatin1Char('\n') + done;
        throw NetworkError(m_failureHeadline, text);
    }

    const int status = m_http->status();
    m_transcript << QString() << QStringLiteral("HTTP %1").arg(status);
    for (const auto &[name, value] : m_http->responseHeaders())
        m_transcript << QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value);
    m_transcript << QString() << m_http->responseText() << QStringLiteral("----");

    QJsonParseError parse{};
    const QJsonDocument answer = QJsonDocument::fromJson(m_http->responseBody(), &parse);
    const bool isJson = parse.error == QJsonParseError::NoError;
    if (isSuccess(status)) {
        if (!isJson)
            fail(step, {QCoreApplication::translate("WordPressRest", "The answer from %1 is not a WordPress REST answer (not JSON).").arg(shownAddress(url)),
                        QCoreApplication::translate("WordPressRest", "Check the address in 「RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ」; it ends in /wp-json/.")});
        return answer;
    }
    const QString code = answer.object().value(QStringLiteral("code")).toString();
    const QString message = plainText(answer.object().value(QStringLiteral("message")).toString());
    const Refusal refusal = explain(status, code, isJson, step);
    QStringList lines{refusal.reason};
    if (!refusal.advice.isEmpty())
        lines << refusal.advice;
    lines << (code.isEmpty() ? QCoreApplication::translate("WordPressRest", "Details: HTTP status %1").arg(status)
                             : QCoreApplication::translate("WordPressRest", "Details: %1: %2 (HTTP status %3)").arg(code, message, QString::number(status)));
    fail(step, lines);
}

void WordPressRestSession::fail(const Step &step, const QStringList &lines) const
{
    const QString unwritten = writeTranscript();
    QString text = stepLine(step, lines.value(0));
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += QLatin1Char('\n') + lines.at(i);
    if (!unwritten.isEmpty())
        text += QLatin1Char('\n') + unwritten;
    for (const QString &done : m_doneNotes)
        text += QLatin1Char('\n') + done;
    throw PublishError(m_failureHeadline, text);
}

QString WordPressRestSession::writeTranscript() const
{
    if (m_dumpName.isEmpty())
        return QString();
    if (m_asideWrite) {
        const QString unwritten = m_asideWrite->note();
        m_asideWrite.reset();
        const qsizetype from = std::exchange(m_asideLines, 0); // a later call writes it all again
        const std::unique_ptr<TextFileWriter> file = std::move(m_asideFile);
        if (!unwritten.isEmpty())
            return unwritten;
        return WriteRecordNoting([&] {
            for (qsizetype i = from; i < m_transcript.size(); ++i)
                file->writeLine(m_transcript.at(i));
            file->close();
        });
    }
    return WriteRecordNoting([this] {
        TextFileWriter dump = m_env.folder.openForOverwrite(m_dumpName);
        for (const QString &line : m_transcript)
            dump.writeLine(line);
        dump.close();
    });
}

void WordPressRestSession::writeTranscriptAside()
{
    if (m_dumpName.isEmpty() || m_asideWrite)
        return;
    m_asideLines = m_transcript.size();
    // The file is written over and given the lines so far aside; writeTranscript adds the
    // rest to it. The worker gets its own copy of the lines: the session goes on adding to
    // its own.
    m_asideWrite = std::make_unique<RecordWrittenAside>([this, lines = m_transcript] {
        auto file = std::make_unique<TextFileWriter>(m_env.folder.openForOverwrite(m_dumpName));
        for (const QString &line : lines)
            file->writeLine(line);
        m_asideFile = std::move(file);
    });
}

} // namespace vellumar
