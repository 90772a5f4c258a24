#include "publishers/MarkupDump.h"

#include "platform/WorkingFolder.h"

namespace vellumar {

void WriteMarkupDump(const QString &name, const QString &markup, const WorkingFolder &folder)
{
    TextFileWriter out = folder.openForOutput(name);
    out.writeLine(markup);
    out.close();
}

} // namespace vellumar
