#include "fakes/CurrentSourceServices.h"

#include "platform/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace vellumar::test {
namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

FakeResponse json(int status, const QJsonObject &object)
{
    return {status, "application/json; charset=utf-8", QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString()};
}

void put(QJsonObject &o, const char *key, const Text &value)
{
    if (value)
        o.insert(QLatin1String(key), q(*value));
}

// Rakuten's error answers: the old {"error", "error_description"} and the new platform's
// {"errors": {"errorCode", "errorMessage"}}.
FakeResponse rakutenError(int status, const char *error, const char *description)
{
    return json(status, {{"error", error}, {"error_description", description}});
}
FakeResponse platformError(int status, const char *message)
{
    return json(status, {{"errors", QJsonObject{{"errorCode", status}, {"errorMessage", message}}}});
}

FakeResponse youtubeError(int status, const char *reason, const char *message)
{
    return json(status, {{"error", QJsonObject{{"code", status}, {"message", message},
                                               {"errors", QJsonArray{QJsonObject{{"message", message},
                                                                                 {"domain", "youtube.quota"},
                                                                                 {"reason", reason}}}}}}});
}

} // namespace

std::string ichibaAnswer(const std::vector<IchibaItem> &items)
{
    QJsonArray list;
    for (const IchibaItem &i : items) {
        QJsonObject o;
        put(o, "itemName", i.itemName);
        put(o, "itemUrl", i.itemUrl);
        put(o, "affiliateUrl", i.affiliateUrl);
        put(o, "shopName", i.shopName);
        put(o, "shopUrl", i.shopUrl);
        put(o, "shopAffiliateUrl", i.shopAffiliateUrl);
        if (i.itemPrice)
            o.insert("itemPrice", qint64(*i.itemPrice));
        o.insert("mediumImageUrls", i.image ? QJsonArray{q(*i.image), QStringLiteral("https://thumbnail.image.rakuten.co.jp/second.jpg")}
                                            : QJsonArray{});
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{"count", int(items.size())}, {"page", 1}, {"hits", int(items.size())}, {"Items", list}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

FakeRakutenIchiba::FakeRakutenIchiba()
{
    route(kPath, [this](const RecordedRequest &r) { return answer(r); });
}

void FakeRakutenIchiba::pointAt(Settings &s) const
{
    s.rakutenIchibaEndpoint = url(QString::fromLatin1(kPath));
    s.rakutenApplicationId = q(applicationId);
    s.rakutenAccessKey = q(accessKey);
    s.rakutenAppUrl = q(appUrl);
}

std::vector<std::chrono::steady_clock::time_point> FakeRakutenIchiba::arrivals() const
{
    std::lock_guard lock(m_timesMutex);
    return m_arrivals;
}

FakeResponse FakeRakutenIchiba::answer(const RecordedRequest &r)
{
    const auto now = std::chrono::steady_clock::now();
    {
        // One call a second per application, counted whatever the call's fate.
        std::lock_guard lock(m_timesMutex);
        const bool tooSoon = !m_arrivals.empty() && now - m_arrivals.back() < minimumGap;
        m_arrivals.push_back(now);
        if (tooSoon)
            return rakutenError(429, "too_many_requests", "number of allowed requests has been exceeded for this API. please try again soon.");
    }
    if (r.method != "GET")
        return rakutenError(400, "wrong_parameter", "method not allowed");
    if (r.field("applicationId") != applicationId)
        return rakutenError(400, "wrong_parameter", "specify valid applicationId");
    if (!r.has("accessKey") || r.field("accessKey") != accessKey)
        return platformError(401, "Invalid accessKey");
    if (!r.hasHeader("Origin") || !r.hasHeader("Referer"))
        return platformError(403, "REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING");
    const std::string origin = appUrl.substr(0, appUrl.find('/', appUrl.find("//") + 2));
    if (r.header("Origin") != origin || r.header("Referer").rfind(origin, 0) != 0)
        return platformError(403, "REQUEST_CONTEXT_BODY_HTTP_REFERRER_NOT_ALLOWED");
    if (r.field("keyword").empty())
        return rakutenError(400, "wrong_parameter", "keyword parameter is not valid");
    const int hits = std::atoi(r.field("hits").c_str());
    if (r.has("hits") && (hits < 1 || hits > 30))
        return rakutenError(400, "wrong_parameter", "hits is not valid");
    if (r.field("format") != "json" || r.field("formatVersion") != "2")
        return rakutenError(400, "wrong_parameter", "this stand-in answers formatVersion 2 JSON only");
    if (forced)
        return *forced;
    if (items.empty())
        return rakutenError(404, "not_found", "not found");
    std::vector<IchibaItem> shown(items.begin(), items.begin() + std::min<size_t>(items.size(), hits > 0 ? hits : 30));
    return {200, "application/json; charset=utf-8", ichibaAnswer(shown)};
}

std::string creatorsAnswer(const std::vector<CreatorsItem> &items)
{
    QJsonArray list;
    for (const CreatorsItem &i : items) {
        QJsonObject item{{"asin", "B000000000"}};
        put(item, "detailPageURL", i.detailPageUrl);
        if (i.title)
            item.insert("itemInfo", QJsonObject{{"title", QJsonObject{{"displayValue", q(*i.title)}, {"label", "Title"}}}});
        if (i.image)
            item.insert("images", QJsonObject{{"primary", QJsonObject{{"medium", QJsonObject{{"url", q(*i.image)}, {"height", 160}, {"width", 120}}}}}});
        if (i.price)
            item.insert("offersV2", QJsonObject{{"listings", QJsonArray{QJsonObject{
                {"price", QJsonObject{{"money", QJsonObject{{"amount", 1980}, {"currency", "JPY"}, {"displayAmount", q(*i.price)}}}}}}}}});
        list.append(item);
    }
    return QJsonDocument(QJsonObject{{"searchResult", QJsonObject{{"items", list}, {"totalResultCount", int(items.size())}}}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

FakeAmazonCreators::FakeAmazonCreators()
{
    route("/token", [this](const RecordedRequest &r) { return token(r); });
    route("/catalog/v1/searchItems", [this](const RecordedRequest &r) { return search(r); });
}

void FakeAmazonCreators::pointAt(Settings &s) const
{
    s.amazonTokenEndpoint = url(QStringLiteral("/token"));
    s.amazonCreatorsEndpoint = url();
    s.amazonCredentialId = q(credentialId);
    s.amazonCredentialSecret = q(secret);
    s.amazonCredentialVersion = q(version);
    s.amazonMarketplace = q(marketplace);
    s.amazonAssociateTag = q(partnerTag);
}

std::string FakeAmazonCreators::lastToken() const
{
    std::lock_guard lock(m_tokenMutex);
    return m_tokens.empty() ? std::string() : m_tokens.back();
}

FakeResponse FakeAmazonCreators::token(const RecordedRequest &r)
{
    const auto refused = [](const char *error) { return json(400, {{"error", error}}); };
    if (r.method != "POST")
        return refused("invalid_request");
    std::string grant, id, given, scope;
    if (version.rfind("2.", 0) == 0) {
        // Cognito's token endpoint: form-encoded, scope creatorsapi/default.
        if (r.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
            return refused("invalid_request");
        grant = r.field("grant_type"), id = r.field("client_id"), given = r.field("client_secret"), scope = r.field("scope");
        if (scope != "creatorsapi/default")
            return refused("invalid_scope");
    } else {
        // Login with Amazon: JSON, scope creatorsapi::default.
        if (r.header("Content-Type").rfind("application/json", 0) != 0)
            return refused("invalid_request");
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
        grant = body.value("grant_type").toString().toStdString(), id = body.value("client_id").toString().toStdString();
        given = body.value("client_secret").toString().toStdString(), scope = body.value("scope").toString().toStdString();
        if (scope != "creatorsapi::default")
            return refused("invalid_scope");
    }
    if (grant != "client_credentials")
        return refused("unsupported_grant_type");
    if (id != credentialId || given != secret)
        return json(401, {{"error", "invalid_client"}, {"error_description", "Client authentication failed"}});
    const int n = ++m_issued;
    const std::string issued = "tok-" + std::to_string(n) + "-opaque";
    {
        std::lock_guard lock(m_tokenMutex);
        m_tokens.push_back(issued);
    }
    return json(200, {{"access_token", q(issued)}, {"expires_in", expiresIn}, {"token_type", "bearer"}});
}

FakeResponse FakeAmazonCreators::search(const RecordedRequest &r)
{
    const auto bad = [](int status, const char *message) { return json(status, {{"message", message}}); };
    if (r.method != "POST")
        return bad(405, "Method not allowed");
    std::string expected;
    {
        std::lock_guard lock(m_tokenMutex);
        for (const std::string &t : m_tokens) {
            const std::string form = version.rfind("2.", 0) == 0 ? "Bearer " + t + ", Version " + version : "Bearer " + t;
            if (r.header("Authorization") == form)
                expected = form;
        }
    }
    if (expected.empty())
        return bad(401, "Unauthorized");
    if (r.header("x-marketplace") != marketplace)
        return bad(400, "x-marketplace header is missing or invalid");
    if (r.header("Content-Type").rfind("application/json", 0) != 0)
        return bad(400, "Content-Type must be application/json");
    QJsonParseError error{};
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(r.body), &error).object();
    if (error.error != QJsonParseError::NoError)
        return bad(400, "Malformed request body");
    const QJsonArray resources = body.value("resources").toArray();
    const QJsonValue count = body.value("itemCount");
    if (body.value("keywords").toString().isEmpty() || body.value("partnerTag").toString().toStdString() != partnerTag
        || !count.isDouble() || count.toInt() < 1 || count.toInt() > 10
        || resources != QJsonArray{"images.primary.medium", "itemInfo.title", "offersV2.listings.price"})
        return bad(400, "InvalidParameterValue");
    if (forcedSearch)
        return *forcedSearch;
    std::vector<CreatorsItem> shown(items.begin(), items.begin() + std::min<size_t>(items.size(), count.toInt()));
    return {200, "application/json", creatorsAnswer(shown)};
}

FakeYouTube::FakeYouTube()
{
    route("/youtube/v3/search", [this](const RecordedRequest &r) {
        if (r.field("key") != key)
            return youtubeError(400, "keyInvalid", "API key not valid. Please pass a valid API key.");
        if (r.field("part") != "snippet" || r.field("type") != "video" || !r.has("q"))
            return youtubeError(400, "invalidParameter", "Invalid value for parameter");
        if (quotaExceeded)
            return youtubeError(403, "quotaExceeded", "The request cannot be completed because you have exceeded your quota.");
        QJsonArray items;
        if (!videos.empty())
            items.append(QJsonObject{{"kind", "youtube#searchResult"},
                                     {"id", QJsonObject{{"kind", "youtube#video"}, {"videoId", q(videos.front().id)}}},
                                     {"snippet", QJsonObject{{"title", q(videos.front().title)}}}});
        return json(200, {{"kind", "youtube#searchListResponse"}, {"items", items}});
    });
    route("/oembed", [this](const RecordedRequest &r) {
        const std::string address = r.field("url");
        if (r.field("format") != "json" || address.empty())
            return FakeResponse{400, "text/plain", "Bad Request"};
        for (const Video &v : videos)
            if (address.find(v.id) != std::string::npos)
                return json(200, {{"title", q(v.title)}, {"type", "video"}, {"provider_name", "YouTube"},
                                  {"html", q(oembedHtml(v.id, v.title))}});
        return FakeResponse{404, "text/html", "Not Found"};
    });
}

void FakeYouTube::pointAt(Settings &s) const
{
    s.youtubeDataApi = url(QStringLiteral("/youtube/v3/search"));
    s.youtubeOEmbed = url(QStringLiteral("/oembed"));
    s.youtubeApiKey = q(key);
}

std::string FakeYouTube::oembedHtml(const std::string &id, const std::string &title)
{
    return "<iframe width=\"200\" height=\"113\" src=\"https://www.youtube.com/embed/" + id
        + "?feature=oembed\" frameborder=\"0\" allow=\"accelerometer; autoplay; clipboard-write; encrypted-media; "
          "gyroscope; picture-in-picture; web-share\" referrerpolicy=\"strict-origin-when-cross-origin\" allowfullscreen title=\""
        + QString::fromStdString(title).toHtmlEscaped().toStdString() + "\"></iframe>";
}

} // namespace vellumar::test
