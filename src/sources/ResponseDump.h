#pragma once
// The shape the Yahoo, Amazon and Rakuten fetches share: a first request whose response
// is dumped to a working file for inspection only, the answer loaded again by the XML
// document's own GET (XmlDocument::load), then the block files written from it.
#include <QString>
#include <QStringList>
#include <functional>

namespace vellumar {

struct Settings;
class WorkingFolder;

// Sends one request with no body and no extra headers and returns the response text;
// the empty text when the request cannot be made at all.
QString fetchResponseText(const QString &method, const QString &url, const Settings &settings);

// Writes lines to the dump file name (created or emptied); a dump that cannot be written
// is skipped.
void writeDump(const QString &name, const QStringList &lines, const WorkingFolder &folder);

// Runs write, which writes the block files. False when a file could not be written (what
// was written by then stays); a stop request passes on.
bool writeBlockFiles(const std::function<void()> &write);

} // namespace vellumar
