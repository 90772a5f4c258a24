#pragma once
// One conversation with a WordPress REST API for one command: the API root taken from
// the endpoint url, Basic authentication with the user id and the application password
// on every request, each answer read as JSON, and a transcript of the requests and
// answers (Authorization masked) for the dump "\xxx.txt".
// An answer that is an error becomes a PublishError naming the step and the REST error's
// code and message; a request that cannot be made a NetworkError naming the step.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vellumar {

struct Environment;
struct PostRequest;
class HttpRequest;
class RecordWrittenAside;
class TextFileWriter;

class WordPressRestSession {
public:
    struct Step {
        int number;
        int total;
        QString what; // "looking up the category", in the user's language
        // Why a refusal for want of rights (HTTP 403, rest_cannot_*) stopped this step, in
        // place of the general "may not publish posts"; empty: the general one.
        QString forbidden{};
    };

    // failureHeadline is the first line of every error message ("Publishing to WordPress
    // over the REST API failed."); a failure writes the transcript to the working file
    // dumpName unless it is empty. Throws InputError when the url is no usable REST
    // address, when the user id or password box is empty or the password is still sealed,
    // or when the password would travel unencrypted (plain http to a host that is not this
    // computer).
    WordPressRestSession(const PostRequest &request, QString failureHeadline, QString dumpName, const Environment &env);
    ~WordPressRestSession();
    WordPressRestSession(const WordPressRestSession &) = delete;
    WordPressRestSession &operator=(const WordPressRestSession &) = delete;

    // GET root + route ("wp/v2/categories?per_page=100"); the answer as JSON.
    QJsonDocument get(const QString &route, const Step &step);
    // POST root + route with a JSON object; the answer as JSON.
    QJsonDocument post(const QString &route, const QJsonObject &body, const Step &step);
    // POST root + route with raw bytes (a file) of the given type and further headers; the
    // transcript shows their size, never the bytes.
    QJsonDocument postBytes(const QString &route, const QByteArray &bytes, const QString &contentType,
                            const QList<QPair<QString, QString>> &headers, const Step &step);
    // GETs every page of a collection (route plus "&page=N"), as many as the answer's
    // X-WP-TotalPages header says, or while its Link header names a next page; calls
    // onPage with each page's array until it returns false.
    void forEachPage(const QString &route, const Step &step, const std::function<bool(const QJsonArray &)> &onPage);

    // Whether the last request went out whole (HttpRequest::requestSent).
    bool requestSent() const;

    // Writes the transcript to the working file dumpName (written over). Returns "" or,
    // when the file cannot be written, the note saying so (WriteRecordNoting). After
    // writeTranscriptAside only the lines since are added to what that wrote.
    QString writeTranscript() const;
    // Starts writing the transcript so far (BackgroundWork), so that it is written while
    // the next request is in flight; writeTranscript waits for it.
    void writeTranscriptAside();

    // Writes the transcript, then throws PublishError: the headline, the step with the
    // first of lines, then the other lines.
    [[noreturn]] void fail(const Step &step, const QStringList &lines) const;

    // A line every later failure ends with: what the command had already done.
    void addDoneNote(const QString &line) { m_doneNotes << line; }

    // "Step 1 of 2 (looking up the category): reason", in the user's language.
    static QString stepLine(const Step &step, const QString &reason);

private:
    struct Body {
        QByteArray bytes;
        QList<QPair<QString, QString>> headers; // Content-Type first
        QString shown;                          // what the transcript shows of it
    };
    QJsonDocument exchange(const QString &method, const QString &route, const Body *body, const Step &step);

    const Environment &m_env;
    QString m_failureHeadline;
    QString m_dumpName;
    QString m_root;
    QString m_authorization;
    std::unique_ptr<HttpRequest> m_http;
    QStringList m_transcript;
    QStringList m_doneNotes;
    // The transcript's first m_asideLines lines being written aside to m_asideFile (left
    // open for the rest). m_asideWrite is last: it goes, waiting for the write, first.
    mutable std::unique_ptr<TextFileWriter> m_asideFile;
    mutable qsizetype m_asideLines = 0;
    mutable std::unique_ptr<RecordWrittenAside> m_asideWrite;
};

} // namespace vellumar
