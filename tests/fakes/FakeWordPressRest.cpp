#include "fakes/FakeWordPressRest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace vellumar::test {

FakeResponse restError(int status, const std::string &code, const std::string &message)
{
    QJsonObject error{{QStringLiteral("code"), QString::fromStdString(code)},
                      {QStringLiteral("message"), QString::fromStdString(message)},
                      {QStringLiteral("data"), QJsonObject{{QStringLiteral("status"), status}}}};
    return {status, "application/json; charset=UTF-8", QJsonDocument(error).toJson(QJsonDocument::Compact).toStdString()};
}

FakeWordPressRest::FakeWordPressRest(QString user, QString applicationPassword)
    : m_user(std::move(user)), m_password(applicationPassword.remove(QLatin1Char(' ')))
{
    m_server.route("/wp-json/wp/v2/categories", [this](const RecordedRequest &r) { return terms(r, m_categories, "categories"); });
    m_server.route("/wp-json/wp/v2/tags", [this](const RecordedRequest &r) {
        return r.method == "POST" ? createTag(r) : terms(r, m_tags, "tags");
    });
    m_server.route("/wp-json/wp/v2/posts", [this](const RecordedRequest &r) { return createPost(r); });
    m_server.route("/wp-json/", FakeResponse{200, "application/json; charset=UTF-8", R"({"name":"fake blog","namespaces":["wp/v2"]})"});
}

int FakeWordPressRest::addCategory(const QString &storedName)
{
    std::lock_guard lock(m_mutex);
    const int id = static_cast<int>(m_categories.size()) + 1;
    m_categories.append({id, storedName});
    return id;
}

int FakeWordPressRest::addTag(const QString &storedName)
{
    std::lock_guard lock(m_mutex);
    const int id = 1000 + static_cast<int>(m_tags.size());
    m_tags.append({id, storedName});
    return id;
}

QStringList FakeWordPressRest::tagNames() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const auto &[id, name] : m_tags)
        names << name;
    return names;
}

void FakeWordPressRest::setCanPublish(bool can)
{
    std::lock_guard lock(m_mutex);
    m_canPublish = can;
}

void FakeWordPressRest::setLinkHeaderOnly(bool only)
{
    std::lock_guard lock(m_mutex);
    m_linkOnly = only;
}

QList<QJsonObject> FakeWordPressRest::posts() const
{
    std::lock_guard lock(m_mutex);
    return m_posts;
}

FakeResponse FakeWordPressRest::terms(const RecordedRequest &request, const QList<QPair<int, QString>> &list,
                                      const char *route) const
{
    if (request.method != "GET")
        return restError(404, "rest_no_route", "No route was found matching the URL and request method.");
    const QUrlQuery query(QString::fromStdString(request.query));
    const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    bool ok = true;
    const int perPage = query.hasQueryItem(QStringLiteral("per_page"))
        ? query.queryItemValue(QStringLiteral("per_page")).toInt(&ok)
        : 10;
    if (!ok || perPage < 1 || perPage > 100)
        return restError(400, "rest_invalid_param", "Invalid parameter(s): per_page");
    const int page = query.hasQueryItem(QStringLiteral("page")) ? query.queryItemValue(QStringLiteral("page")).toInt(&ok) : 1;
    if (!ok || page < 1)
        return restError(400, "rest_invalid_param", "Invalid parameter(s): page");

    std::lock_guard lock(m_mutex);
    QJsonArray matching;
    for (const auto &[id, name] : list) {
        if (search.isEmpty() || name.contains(search, Qt::CaseInsensitive))
            matching.append(QJsonObject{{QStringLiteral("id"), id},
                                        {QStringLiteral("count"), 0},
                                        {QStringLiteral("name"), name},
                                        {QStringLiteral("slug"), QStringLiteral("c%1").arg(id)},
                                        {QStringLiteral("taxonomy"), QString::fromLatin1(route) == QLatin1String("tags") ? QStringLiteral("post_tag") : QStringLiteral("category")},
                                        {QStringLiteral("parent"), 0}});
    }
    const int total = static_cast<int>(matching.size());
    const int pages = (total + perPage - 1) / perPage;
    if (page > 1 && page > pages)
        return restError(400, "rest_term_invalid_page_number", "The page number requested is larger than the number of pages available.");
    QJsonArray answer;
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
        answer.append(matching.at(i));

    FakeResponse response{200, "application/json; charset=UTF-8", QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString()};
    if (!m_linkOnly) {
        response.headers.emplace("X-WP-Total", std::to_string(total));
        response.headers.emplace("X-WP-TotalPages", std::to_string(pages));
    }
    auto pageLink = [&](int n, const char *rel) {
        QUrlQuery q(query);
        q.removeAllQueryItems(QStringLiteral("page"));
        q.addQueryItem(QStringLiteral("page"), QString::number(n));
        return "<" + url(QStringLiteral("/wp-json/wp/v2/%1?").arg(QLatin1String(route)) + q.toString(QUrl::FullyEncoded)).toStdString()
            + ">; rel=\"" + rel + "\"";
    };
    std::string links;
    if (page > 1)
        links = pageLink(page - 1, "prev");
    if (page < pages)
        links += (links.empty() ? "" : ", ") + pageLink(page + 1, "next");
    if (!links.empty())
        response.headers.emplace("Link", links);
    return response;
}

FakeResponse FakeWordPressRest::createTag(const RecordedRequest &request)
{
    if (const std::optional<FakeResponse> refused = refusedLogin(request))
        return *refused;
    const QString name = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object().value(QStringLiteral("name")).toString();
    std::lock_guard lock(m_mutex);
    if (!m_canCreateTerms)
        return restError(403, "rest_cannot_create", "Sorry, you are not allowed to create terms in this taxonomy.");
    // WordPress stores the name with its markup characters as entities.
    QString stored = name;
    stored.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    for (const auto &[id, existing] : m_tags) {
        if (existing == stored)
            return restError(400, "term_exists", "A term with the name provided already exists in this taxonomy.");
    }
    const int id = 1000 + static_cast<int>(m_tags.size());
    m_tags.append({id, stored});
    return {201, "application/json; charset=UTF-8",
            QJsonDocument(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), stored}}).toJson(QJsonDocument::Compact).toStdString()};
}

std::optional<FakeResponse> FakeWordPressRest::refusedLogin(const RecordedRequest &request) const
{
    const std::string authorization = request.header("Authorization");
    if (authorization.empty())
        return restError(401, "rest_cannot_create", "Sorry, you are not allowed to create posts as this user.");
    const QString login = QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromStdString(
        authorization.rfind("Basic ", 0) == 0 ? authorization.substr(6) : std::string())));
    const qsizetype colon = login.indexOf(QLatin1Char(':'));
    if (colon < 0 || login.left(colon) != m_user)
        return restError(401, "invalid_username", "<strong>Error:</strong> Unknown username. Check again or try your email address.");
    // WordPress keeps only the letters and digits of an application password.
    if (QString(login.mid(colon + 1)).remove(QLatin1Char(' ')) != m_password)
        return restError(401, "incorrect_password", "The provided password is an invalid application password.");
    return std::nullopt;
}

FakeResponse FakeWordPressRest::createPost(const RecordedRequest &request)
{
    if (request.method != "POST")
        return restError(404, "rest_no_route", "No route was found matching the URL and request method.");
    if (const std::optional<FakeResponse> refused = refusedLogin(request))
        return *refused;
    if (request.header("Content-Type").rfind("application/json", 0) != 0)
        return restError(400, "rest_invalid_json", "Invalid JSON body passed.");
    QJsonParseError error{};
    const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &error);
    if (error.error != QJsonParseError::NoError || !body.isObject())
        return restError(400, "rest_invalid_json", "Invalid JSON body passed.");

    std::lock_guard lock(m_mutex);
    if (!m_canPublish)
        return restError(403, "rest_cannot_create", "Sorry, you are not allowed to create posts as this user.");
    for (const QJsonValue &id : body.object().value(QStringLiteral("tags")).toArray()) {
        bool known = false;
        for (const auto &[tagId, name] : m_tags)
            known |= id.toInt() == tagId;
        if (!known)
            return restError(400, "rest_invalid_param", "Invalid parameter(s): tags");
    }
    for (const QJsonValue &id : body.object().value(QStringLiteral("categories")).toArray()) {
        bool known = false;
        for (const auto &[categoryId, name] : m_categories)
            known |= id.toInt() == categoryId;
        if (!known)
            return restError(400, "rest_invalid_param", "Invalid parameter(s): categories");
    }
    m_posts.append(body.object());
    QJsonObject post{{QStringLiteral("id"), static_cast<int>(100 + m_posts.size())},
                     {QStringLiteral("status"), body.object().value(QStringLiteral("status")).toString(QStringLiteral("draft"))},
                     {QStringLiteral("title"), QJsonObject{{QStringLiteral("raw"), body.object().value(QStringLiteral("title"))}}}};
    return {201, "application/json; charset=UTF-8", QJsonDocument(post).toJson(QJsonDocument::Compact).toStdString()};
}

} // namespace vellumar::test
