#pragma once
// The user's words for a request that failed: one plain cause naming the address (not a
// valid address, host not found, connection refused, certificate, no answer in time, HTTP
// status N), with the library's own text on a last "詳細:" line. The address is shown as
// given, trimmed, without a query or user information.
#include <QString>
#include <utility>

namespace vellumar {

// libcurl's result code curlCode for url; libraryText is libcurl's own description.
QString describeTransferFailure(int curlCode, const QString &url, const QString &libraryText, int timeoutSeconds);
// The browser could not load url; browserText is the browser's error ("net::ERR_...").
QString describePageLoadFailure(const QString &url, const QString &browserText);
// The server at url answered with an HTTP error status.
QString describeHttpStatus(const QString &url, int status);
// The address as a message shows it.
QString shownAddress(const QString &url);
// "\n詳細: text" (nothing when text is empty): the last line of a message.
QString detailLine(const QString &text);
// message cut before its "詳細:" line: the main lines, and the detail line (with its line
// break) or nothing.
std::pair<QString, QString> splitDetail(const QString &message);

} // namespace vellumar
