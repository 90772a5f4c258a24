#include "publishers/MarkupDump.h"

#include "platform/WorkingFolder.h"

namespace vellumar {

void WriteMarkupDump(const WorkingFolder &folder, const QString &name, const QString &markup)
{
    TextFileWriter out = folder.openForOutput(name);
    out.writeLine(markup);
    out.close();
}

} // namespace vellumar
