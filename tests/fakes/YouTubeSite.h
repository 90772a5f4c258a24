#pragma once
// A YouTube-like site: the home page "/" (form "searchForm" with "search_query", sent
// by GET to "/results"), a result page whose links the test sets, and video pages
// "/watch?v=ID" whose form "embedForm" holds "embed_code" = embedCodeFor(ID). Every
// request is recorded.
#include "fakes/FakeSite.h"

namespace vellumar::test {

class YouTubeSite : public FakeSite {
public:
    YouTubeSite();
    ~YouTubeSite() override { stop(); }

    QString homeUrl() const { return url("/"); }
    // The markup of the result page's body (its links).
    void setResults(const std::string &bodyMarkup);
    static std::string embedCodeFor(const std::string &id);

private:
    std::string m_results;
};

} // namespace vellumar::test
