#pragma once
// The first request of the Yahoo, Amazon and Rakuten fetches and its dump file: the
// response text is written to a working file for inspection only, and nothing reads it.
#include <QString>
#include <QStringList>

namespace vellumar {

struct Settings;
class WorkingFolder;

// Sends one request with no body and no extra headers and returns the response text;
// the empty text when the request cannot be made at all.
QString requestText(const Settings &settings, const QString &method, const QString &url);

// Writes lines to the dump file name (created or emptied); a dump that cannot be written
// is skipped.
void writeDump(const WorkingFolder &folder, const QString &name, const QStringList &lines);

} // namespace vellumar
