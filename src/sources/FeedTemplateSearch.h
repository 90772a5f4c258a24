#pragma once
// The blog-search block from any search feed: services/blog_search_template with
// {keyword} replaced by the keyword (UTF-8, percent-encoded) is read with one GET; the
// entries of an RSS 2.0, RSS 1.0 (RDF) or Atom feed, up to count, give "\yahooblog.txt" and
// "\yahoos.csv" in the blog search's own form (ItemBlocks.h). "\yxxx.txt" gets the address
// and the answer. Returns whether the block was written in this run; when not, *note (if
// given) says why, and the block files of an earlier search stay.
#include <QString>

namespace vellumar {

struct Environment;

// keyword is the text as typed.
bool SearchBlogFeed(const QString &keyword, qint16 count, const Environment &env, QString *note = nullptr);

// The template with every {keyword} replaced.
QString blogFeedUrl(const QString &feedTemplate, const QString &keyword);

} // namespace vellumar
