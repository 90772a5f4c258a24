#pragma once
// The Yahoo! JAPAN blog search: asks for entries matching keyword (already percent-
// encoded as EUC-JP) and writes "\yxxx.txt" (the query URL and the raw answer),
// "\yahoos.csv" (one line per entry) and the block "\yahooblog.txt" (three lines per
// entry with a description). Returns whether the answer loaded and the block was written.
#include <QString>

namespace vellumar {

struct Environment;

bool SearchYahooBlogs(const QString &keyword, qint16 count, const Environment &env);

// The query URL: the search endpoint, "?p=", keyword, "&n=", count, "&page=1".
QString yahooBlogSearchUrl(const QString &endpoint, const QString &keyword, qint16 count);

} // namespace vellumar
