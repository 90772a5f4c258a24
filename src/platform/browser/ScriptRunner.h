#pragma once
// Runs scripts in a page over the DevTools protocol and turns their results into JSON,
// elements as references. Holds the retry rule: a script that found no document (the page
// between two) is run again; one whose document went away while it ran counts as done for
// an action (running it again would repeat it) and is run again for a query.
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

class QJsonObject;

namespace vellumar {

class DevToolsPipe;

class ScriptRunner {
public:
    enum class Mode {
        Query,  // retried while the page is being replaced, for a while
        Action, // may navigate: a page replaced meanwhile means it did its work
        Poll,   // WaitForPage's check: retried as long as the page is being replaced
    };

    ScriptRunner(DevToolsPipe &pipe, QString sessionId) : m_pipe(pipe), m_sessionId(std::move(sessionId)) {}

    // Runs script (the body of a function; its arguments in args, elements as
    // elementArg) in the current page and returns its result. Throws BrowserError naming
    // `what` for an element that is no longer on the page, and with the page's message
    // when the script fails.
    QJsonValue execute(const QString &script, const QJsonArray &args = {}, const QString &what = {},
                       Mode mode = Mode::Query);

    // The JSON form of an element reference, for script arguments.
    static QJsonValue elementArg(const QString &reference);
    // The reference held by an element value a script returned, or empty.
    static QString referenceOf(const QJsonValue &value);

private:
    struct Outcome;
    Outcome run(const QString &script, const QJsonArray &args);
    QJsonValue converted(const QJsonObject &remote);

    DevToolsPipe &m_pipe;
    QString m_sessionId;
};

} // namespace vellumar
