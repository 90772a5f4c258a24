#pragma once
// An XML document fetched from a URL: an HTTP GET through HttpRequest, its answer parsed
// by XmlDocument in the charset its bytes and Content-Type name.
#include <QString>

namespace vellumar {

struct Settings;
class XmlDocument;

// GETs url and parses the answer into doc. False, with a reason in doc.parseError(),
// when the request cannot be made, the server answers with an error status (400 and
// above) or the body is not XML. A stop request raises RunStopped.
bool loadXmlFrom(XmlDocument &doc, const QString &url, const Settings &settings);

} // namespace vellumar
