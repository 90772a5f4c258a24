#pragma once
// A WordPress REST API on loopback, as strict as WordPress 6.1 in what the REST publisher
// uses, on a FakeHttpServer:
//   GET  /wp-json/wp/v2/categories  public; search (case-blind, in the name as stored),
//        per_page (1 to 100, default 10), page (beyond the last: 400); X-WP-Total,
//        X-WP-TotalPages and Link (rel="next"/"prev") headers, or Link only.
//   POST /wp-json/wp/v2/posts       JSON body; Basic authentication of the one user with
//        its application password (WordPress ignores the blanks in it); 401
//        incorrect_password for a wrong one, 401 rest_cannot_create without any, 403
//        rest_cannot_create for an account that may not publish; 201 with the post.
//   GET  /wp-json/wp/v2/tags        as the categories; POST creates a tag (logged in; 403
//        rest_cannot_create without the right, 400 term_exists for a name it has).
// Category and tag names are kept as WordPress stores them ("A&amp;B").
#include "fakes/FakeHttpServer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <mutex>
#include <optional>

namespace vellumar::test {

class FakeWordPressRest {
public:
    FakeWordPressRest(QString user, QString applicationPassword);

    // http://127.0.0.1:PORT + path
    QString url(const QString &path = QStringLiteral("/wp-json/")) const { return m_server.url(path); }
    FakeHttpServer &server() { return m_server; }

    // Adds a category with the next id (from 1) and returns the id.
    int addCategory(const QString &storedName);
    // Adds a tag with the next id (from 1000) and returns the id.
    int addTag(const QString &storedName);
    // The tags' names as stored, in the order they were made.
    QStringList tagNames() const;
    // false: the user may not create terms (an author).
    void setCanCreateTerms(bool can) { std::lock_guard lock(m_mutex); m_canCreateTerms = can; }
    // false: the user is logged in but may not publish (a subscriber).
    void setCanPublish(bool can);
    // true: pages are named by the Link header only, without X-WP-TotalPages.
    void setLinkHeaderOnly(bool only);

    // The JSON bodies of the posts made, in order.
    QList<QJsonObject> posts() const;

private:
    FakeResponse terms(const RecordedRequest &request, const QList<QPair<int, QString>> &list, const char *route) const;
    FakeResponse createPost(const RecordedRequest &request);
    FakeResponse createTag(const RecordedRequest &request);
    // The answer to a request without the user's application password; nothing when it has it.
    std::optional<FakeResponse> refusedLogin(const RecordedRequest &request) const;

    QString m_user;
    QString m_password; // without blanks
    mutable std::mutex m_mutex;
    QList<QPair<int, QString>> m_categories;
    QList<QPair<int, QString>> m_tags;
    bool m_canCreateTerms = true;
    QList<QJsonObject> m_posts;
    bool m_canPublish = true;
    bool m_linkOnly = false;
    FakeHttpServer m_server; // last: it stops before what its handlers use goes
};

// A REST error answer as WordPress writes it.
FakeResponse restError(int status, const std::string &code, const std::string &message);

} // namespace vellumar::test
