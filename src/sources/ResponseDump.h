#pragma once
// The shape the Yahoo, Amazon and Rakuten fetches share: a first request whose response
// is dumped to a working file for inspection only, the answer loaded again by the XML
// document's own GET (XmlDocument::load), then the block files written from it.
#include <QString>
#include <QStringList>
#include <functional>

namespace vellumar {

struct Environment;
struct Settings;
class WorkingFolder;
class TextFileWriter;
class XmlDocument;
class XmlNode;

// Sends one request with no body and no extra headers and returns the response text;
// the empty text when the request cannot be made at all.
QString fetchResponseText(const QString &method, const QString &url, const Settings &settings);

// Writes lines to the dump file name (created or emptied); a dump that cannot be written
// is skipped.
void writeDump(const QString &name, const QStringList &lines, const WorkingFolder &folder);

// The fetch step itself: fetchResponseText("POST", url), with dumpHead and the response
// then written to dumpName, and at once (on another thread, ParallelWork.h) answer loaded
// from url. False when answer did not load (the block files of an earlier fetch stay).
bool fetchDumpedAnswer(const QString &url, const QString &dumpName, const QStringList &dumpHead,
                       XmlDocument &answer, const Environment &env);

// The item fetch of the Amazon and Rakuten blocks: fetchDumpedAnswer (no dump head), then
// blockName written with writeItem's lines for every "//Item" of the answer. False when
// the answer did not load (the block of an earlier fetch stays) or the block could not be
// written (what was written by then stays).
bool fetchItemBlock(const QString &url, const QString &dumpName, const QString &blockName,
                    const std::function<void(const XmlNode &item, TextFileWriter &block)> &writeItem,
                    const Environment &env);

// What the user typed, percent-encoded as UTF-8 so that it stays one query value, or
// fallback when nothing was typed.
QString typedOr(const QString &typed, const QString &fallback);

// The text of the first node at path below item, or the empty text when there is none.
QString textAt(const XmlNode &item, const char *path);

// Runs write, which writes the block files. False when a file could not be written (what
// was written by then stays); a stop request passes on.
bool writeBlockFiles(const std::function<void()> &write);

} // namespace vellumar
