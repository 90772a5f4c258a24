#pragma once
// WordPress's two APIs as an endpoint address shows them, for every unit that chooses or
// builds one: whether it names the REST API and its API root; and, when XML-RPC is
// switched off, the REST address to suggest (isLoopbackHost: WebAddress.h).
#include <QString>

namespace vellumar {

// True when the endpoint url names a WordPress REST API: it contains "/wp-json".
bool isWordPressRestUrl(const QString &url);
// The API root of such a url: everything up to and including "/wp-json", then "/".
// "https://example.com/wp-json", ".../wp-json/" and ".../wp-json/wp/v2" all give
// "https://example.com/wp-json/". Nothing when the url holds no "/wp-json".
QString restApiRoot(const QString &url);
// For an XML-RPC call that failed: whether the answer says the blog has XML-RPC switched
// off (HTTP 403 or 405, or the fault "XML-RPC services are disabled on this site").
bool isXmlRpcSwitchedOff(int httpStatus, const QString &faultText);
// A line for the user when XML-RPC is switched off: the blog's REST address built from the
// XML-RPC url (https unless the host is this computer) and what to put where.
QString restApiSuggestion(const QString &xmlRpcUrl);

} // namespace vellumar
