#include "platform/browser/ScriptRunner.h"

#include "platform/http/NetworkMessages.h"
#include "platform/browser/DevToolsPipe.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <vector>

namespace vellumar {
namespace {

// The key of an element reference among a script's arguments and results.
const char kElementKey[] = "vellumar-element";
// Thrown in the page for an element argument that is no longer in its document.
const char kStaleMarker[] = "vellumar:stale-element";
// The pause before a script the page was being replaced under runs again.
constexpr int kRetryMs = 50;
constexpr int kQueryAttempts = 60;

QString firstLine(const QString &message)
{
    const qsizetype end = message.indexOf(QLatin1Char('\n'));
    return end < 0 ? message : message.left(end);
}

bool contains(const QString &text, const char *marker)
{
    return text.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

// Chromium says these only in its English error texts (all under one code, -32000).
// The page's document went away while the script ran.
bool isContextDestroyed(const QString &error)
{
    return contains(error, "Execution context was destroyed") || contains(error, "Inspected target navigated");
}

// The script found no document to run in: the page is between two.
bool isContextMissing(const QString &error)
{
    return contains(error, "Cannot find default execution context") || contains(error, "Cannot find context with specified id");
}

// An element argument whose document has gone.
bool isObjectGone(const QString &error)
{
    return contains(error, "Could not find object with given id") || contains(error, "Cannot find context with specified id");
}

} // namespace

QJsonValue ScriptRunner::elementArg(const QString &reference)
{
    QJsonObject o;
    o.insert(QLatin1String(kElementKey), reference);
    return o;
}

QString ScriptRunner::referenceOf(const QJsonValue &value)
{
    return value.toObject().value(QLatin1String(kElementKey)).toString();
}

struct ScriptRunner::Outcome {
    enum Kind { Value, Stale, Replaced, Missing, Failed } kind = Value;
    QJsonValue value;
    QString message;
};

ScriptRunner::Outcome ScriptRunner::run(const QString &script, const QJsonArray &args)
{
    // The script is the body of a function called with the arguments; elements among them
    // that have left their document count as gone, as they would for a user.
    const QString function = QStringLiteral("function () { var a = arguments; "
                                            "for (var i = 0; i < a.length; i++) "
                                            "  if (a[i] instanceof Node && !a[i].isConnected) throw new Error('")
                             + QLatin1String(kStaleMarker)
                             + QStringLiteral("'); return (function () {\n") + script + QStringLiteral("\n}).apply(null, a); }");
    QJsonArray callArgs;
    QString anchor; // an element argument the function runs beside, in its document
    for (const QJsonValue &arg : args) {
        const QString ref = referenceOf(arg);
        if (!ref.isEmpty()) {
            callArgs.append(QJsonObject{{QStringLiteral("objectId"), ref}});
            if (anchor.isEmpty())
                anchor = ref;
        } else {
            callArgs.append(QJsonObject{{QStringLiteral("value"), arg}});
        }
    }
    Outcome outcome;
    QJsonObject result;
    try {
        if (anchor.isEmpty()) {
            // In the page's current document.
            const QString expression = QStringLiteral("(") + function + QStringLiteral(").apply(null, ")
                                       + QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)) + QLatin1Char(')');
            result = m_pipe.call(QStringLiteral("Runtime.evaluate"), QJsonObject{{QStringLiteral("expression"), expression}},
                                 m_sessionId);
        } else {
            result = m_pipe.call(QStringLiteral("Runtime.callFunctionOn"),
                                 QJsonObject{{QStringLiteral("functionDeclaration"), function},
                                             {QStringLiteral("objectId"), anchor},
                                             {QStringLiteral("arguments"), callArgs}},
                                 m_sessionId);
        }
    } catch (const ProtocolError &e) {
        const QString &error = e.protocolMessage();
        outcome.message = firstLine(error);
        if (isContextDestroyed(error))
            outcome.kind = Outcome::Replaced;
        else if (!anchor.isEmpty() && isObjectGone(error))
            outcome.kind = Outcome::Stale;
        else if (isContextMissing(error))
            outcome.kind = Outcome::Missing;
        else
            outcome.kind = Outcome::Failed;
        return outcome;
    }
    const QJsonObject exception = result.value(QStringLiteral("exceptionDetails")).toObject();
    if (!exception.isEmpty()) {
        const QString description = exception.value(QStringLiteral("exception")).toObject().value(QStringLiteral("description")).toString();
        outcome.message = firstLine(description.isEmpty() ? exception.value(QStringLiteral("text")).toString() : description);
        outcome.kind = outcome.message.contains(QLatin1String(kStaleMarker)) ? Outcome::Stale : Outcome::Failed;
        return outcome;
    }
    outcome.value = converted(result.value(QStringLiteral("result")).toObject());
    return outcome;
}

QJsonValue ScriptRunner::converted(const QJsonObject &remote)
{
    const QString type = remote.value(QLatin1String("type")).toString();
    const QString subtype = remote.value(QLatin1String("subtype")).toString();
    if (type != QLatin1String("object"))
        return type == QLatin1String("undefined") ? QJsonValue() : remote.value(QLatin1String("value"));
    const QString id = remote.value(QLatin1String("objectId")).toString();
    if (subtype == QLatin1String("node"))
        return elementArg(id);
    if (subtype != QLatin1String("array") || id.isEmpty())
        return QJsonValue();
    // The items of an array, in order: elements as references, values as they are.
    const QJsonObject properties = m_pipe.call(QStringLiteral("Runtime.getProperties"),
                                               QJsonObject{{QStringLiteral("objectId"), id}, {QStringLiteral("ownProperties"), true}},
                                               m_sessionId);
    std::vector<std::pair<int, QJsonObject>> items;
    for (const QJsonValue &p : properties.value(QLatin1String("result")).toArray()) {
        const QJsonObject property = p.toObject();
        bool index = false;
        const int at = property.value(QLatin1String("name")).toString().toInt(&index);
        if (index && at >= 0)
            items.emplace_back(at, property.value(QLatin1String("value")).toObject());
    }
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QJsonArray array;
    for (const auto &item : items)
        array.append(converted(item.second));
    return array;
}

QJsonValue ScriptRunner::execute(const QString &script, const QJsonArray &args, const QString &what, Mode mode)
{
    for (int attempt = 0;; ++attempt) {
        const Outcome outcome = run(script, args);
        switch (outcome.kind) {
        case Outcome::Value:
            return outcome.value;
        case Outcome::Stale:
            throw BrowserError(QCoreApplication::translate("Browser", "A box or button this step uses is no longer on the page.")
                               + detailLine(what));
        case Outcome::Replaced:
            // An action whose page went away while it ran has done its work: running it
            // again would repeat it (a second submit).
            if (mode == Mode::Action)
                return QJsonValue();
            [[fallthrough]];
        case Outcome::Missing:
            if (mode == Mode::Poll || attempt < kQueryAttempts) {
                m_pipe.waitUntil(kRetryMs, [] { return false; });
                continue;
            }
            [[fallthrough]];
        case Outcome::Failed:
            throw BrowserError(QCoreApplication::translate("Browser", "The browser could not run a command in the page.")
                               + detailLine((what.isEmpty() ? QString() : what + QStringLiteral(": ")) + outcome.message));
        }
    }
}

} // namespace vellumar
