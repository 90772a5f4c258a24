#include "sources/ResponseDump.h"

#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/ParallelWork.h"
#include "platform/http/HttpRequest.h"
#include "platform/WorkingFolder.h"
#include "platform/XmlDocument.h"
#include "platform/http/XmlFetch.h"
#include "sources/modUrlEncode.h"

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

bool fetchDumpedAnswer(const QString &url, const QString &dumpName, const QStringList &dumpHead,
                       XmlDocument &answer, const Environment &env)
{
    // The dump's request and the answer's do not depend on each other: they are sent at once.
    bool loaded = false;
    runAtOnce(
        {[&] {
            const QString response = fetchResponseText(QStringLiteral("POST"), url, env.settings);
            writeDump(dumpName, dumpHead + QStringList{response}, env.folder);
        }},
        [&] { loaded = loadXmlFrom(answer, url, env.settings); });
    return loaded;
}

bool fetchItemBlock(const QString &url, const QString &dumpName, const QString &blockName,
                    const std::function<void(const XmlNode &item, TextFileWriter &block)> &writeItem,
                    const Environment &env)
{
    XmlDocument answer;
    if (!fetchDumpedAnswer(url, dumpName, {}, answer, env))
        return false;
    return writeBlockFiles([&] {
        TextFileWriter block = env.folder.openForOutput(blockName);
        const XmlNodeList items = answer.selectNodes(QStringLiteral("//Item"));
        for (int i = 0; i < items.length(); ++i)
            writeItem(items.item(i), block);
        block.close();
    });
}

QString typedOr(const QString &typed, const QString &fallback)
{
    return typed.isEmpty() ? fallback : UrlEncodeUtf8(typed);
}

QString textAt(const XmlNode &item, const char *path)
{
    const XmlNode node = item.selectSingleNode(QLatin1String(path));
    return node ? node.text() : QString();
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
