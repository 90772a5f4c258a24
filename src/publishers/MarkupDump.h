#pragma once
// The markup dump ("\bbb.txt", "\Site.txt"): one text, a piece of serialised markup, in
// the working files' code page followed by CR LF. The file is created or emptied at each
// write; line breaks inside the markup stay, so the file has the markup's lines.
#include <QString>

namespace vellumar {

class WorkingFolder;

void WriteMarkupDump(const QString &name, const QString &markup, const WorkingFolder &folder);

} // namespace vellumar
