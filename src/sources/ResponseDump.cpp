#include "sources/ResponseDump.h"

#include "platform/Errors.h"
#include "platform/HttpRequest.h"
#include "platform/WorkingFolder.h"
#include "platform/XmlDocument.h"

namespace vellumar {

QString requestText(const Settings &settings, const QString &method, const QString &url)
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

void writeDump(const WorkingFolder &folder, const QString &name, const QStringList &lines)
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

bool loadAnswer(XmlDocument &document, const QString &url, const Settings &settings)
{
    document.async = false;
    if (document.load(url, settings))
        return true;
    (void)document.parseError().reason;
    return false;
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
