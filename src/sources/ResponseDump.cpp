#include "sources/ResponseDump.h"

#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/WorkingFolder.h"

namespace vellumar {

QString fetchResponseText(const QString &method, const QString &url, const Settings &settings)
{
    try {
        HttpRequest http(settings);
        http.open(method, url, false);
        http.send();
        return http.responseText();
    } catch (const Error &) {
        return {};
    }
}

void writeDump(const QString &name, const QStringList &lines, const WorkingFolder &folder)
{
    try {
        TextFileWriter dump = folder.openForOutput(name);
        for (const QString &line : lines)
            dump.writeLine(line);
        dump.close();
    } catch (const FileError &) {
        // The dump is for inspection only; the fetch goes on without it.
    }
}

bool writeBlockFiles(const std::function<void()> &write)
{
    try {
        write();
        return true;
    } catch (const Error &) {
        return false;
    }
}

} // namespace vellumar
