#pragma once
// The shape the Yahoo, Amazon and Rakuten fetches share: a first request whose response
// is dumped to a working file for inspection only, the answer loaded again by the XML
// document's own GET, then the block files written from it.
#include <QString>
#include <QStringList>
#include <functional>

namespace vellumar {

struct Settings;
class WorkingFolder;
class XmlDocument;

// Sends one request with no body and no extra headers and returns the response text;
// the empty text when the request cannot be made at all.
QString requestText(const Settings &settings, const QString &method, const QString &url);

// Writes lines to the dump file name (created or emptied); a dump that cannot be written
// is skipped.
void writeDump(const WorkingFolder &folder, const QString &name, const QStringList &lines);

// Loads the answer at url into document (synchronously). False when it did not load; the
// parse error's reason is neither shown nor stored.
bool loadAnswer(XmlDocument &document, const QString &url, const Settings &settings);

// Runs write, which writes the block files. False when a file could not be written (what
// was written by then stays); a stop request passes on.
bool writeBlockFiles(const std::function<void()> &write);

} // namespace vellumar
