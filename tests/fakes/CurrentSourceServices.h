#pragma once
// Stand-ins for today's content services, built from their documented shapes and as
// strict as they are: each refuses what the real service refuses and records what it was
// sent. Items left empty (std::nullopt) are left out of the answer.
#include "fakes/FakeHttpServer.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vellumar {
struct Settings;
}

namespace vellumar::test {

using Text = std::optional<std::string>;

// Rakuten's Ichiba item search on its new platform (formatVersion 2 JSON) at
// /ichibams/api/IchibaItem/Search/20220601. Refuses: no applicationId or keyword (400
// wrong_parameter), no or a wrong accessKey (401), no Origin or Referer (403
// REQUEST_CONTEXT_BODY_HTTP_REFERRER_MISSING), an app address other than the registered
// one (403), a call less than a second after the last (429 too_many_requests). No item:
// 404 not_found.
struct IchibaItem {
    Text itemName, itemUrl, affiliateUrl, shopName, shopUrl, shopAffiliateUrl, image;
    std::optional<long> itemPrice;
};
class FakeRakutenIchiba : public FakeHttpServer {
public:
    static constexpr const char *kPath = "/ichibams/api/IchibaItem/Search/20220601";
    FakeRakutenIchiba();
    // Points services/rakuten_ichiba_endpoint here and sets the registered credentials.
    void pointAt(Settings &settings) const;

    std::string applicationId = "app-1234", accessKey = "pk_secret-ACCESS/key+1", appUrl = "https://blog.example/";
    std::vector<IchibaItem> items;
    // When set, every call that passes the checks gets this answer instead.
    std::optional<FakeResponse> forced;
    // The least gap between two calls it takes (Rakuten's: one a second); tests of other
    // things shorten it together with services/rakuten_interval_ms.
    std::chrono::milliseconds minimumGap{1000};
    // Arrival times of the calls, in order.
    std::vector<std::chrono::steady_clock::time_point> arrivals() const;

private:
    FakeResponse answer(const RecordedRequest &request);
    mutable std::mutex m_timesMutex;
    std::vector<std::chrono::steady_clock::time_point> m_arrivals;
};
std::string ichibaAnswer(const std::vector<IchibaItem> &items);

// Amazon's Creators API: the token service at /token (OAuth 2.0 client credentials:
// version 2.x form-encoded with scope creatorsapi/default, 3.x JSON with
// creatorsapi::default; a wrong id or secret is 401 invalid_client) and
// /catalog/v1/searchItems (Bearer token issued here, with ", Version 2.x" for 2.x;
// x-marketplace; a JSON body with keywords, partnerTag, itemCount 1-10 and the three
// resources; else 400, 401).
struct CreatorsItem {
    Text detailPageUrl, title, image, price;
};
class FakeAmazonCreators : public FakeHttpServer {
public:
    FakeAmazonCreators();
    // Points the token and Creators endpoints here and sets the credential.
    void pointAt(Settings &settings) const;

    std::string credentialId = "cred-id-1", secret = "cred-SECRET/+=1", version = "2.3";
    std::string marketplace = "www.amazon.co.jp", partnerTag = "mytag-22";
    int expiresIn = 3600;
    std::vector<CreatorsItem> items;
    std::optional<FakeResponse> forcedSearch; // after the checks

    int tokensIssued() const { return m_issued; }
    std::string lastToken() const;

private:
    FakeResponse token(const RecordedRequest &request);
    FakeResponse search(const RecordedRequest &request);
    std::atomic_int m_issued{0};
    mutable std::mutex m_tokenMutex;
    std::vector<std::string> m_tokens;
};
std::string creatorsAnswer(const std::vector<CreatorsItem> &items);

// YouTube: the Data API v3 search at /youtube/v3/search (key must be the one set, else 400
// keyInvalid; part=snippet, type=video and q required, else 400; quotaExceeded (403) on
// demand; the first video of videos, or no item) and oEmbed at /oembed (url and
// format=json required; a known video's title and embed html, else 404).
class FakeYouTube : public FakeHttpServer {
public:
    FakeYouTube();
    void pointAt(Settings &settings) const;

    std::string key = "AIza-secret-KEY_1";
    bool quotaExceeded = false;
    struct Video { std::string id, title; };
    std::vector<Video> videos;
    // oEmbed's html for a video id, as YouTube writes it.
    static std::string oembedHtml(const std::string &id, const std::string &title);
};

} // namespace vellumar::test
