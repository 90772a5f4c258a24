#include "platform/browser/NavigationTracker.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>

namespace vellumar {

qint64 NavigationTracker::nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool NavigationTracker::onEvent(const QString &method, const QJsonObject &params)
{
    const bool mainFrame = params.value(QLatin1String("frameId")).toString() == m_mainFrame;
    if (method == QLatin1String("Page.frameRequestedNavigation")) {
        // A script or a click asked for a navigation of the page; it starts a moment
        // later, but belongs to the moment it was asked for.
        if (mainFrame && params.value(QLatin1String("disposition")).toString() == QLatin1String("currentTab")
            && m_requestedAt == 0)
            m_requestedAt = nowUs();
        return true;
    }
    if (method == QLatin1String("Page.frameStartedNavigating")
        || (method == QLatin1String("Page.frameStartedLoading") && !m_navigationEvents)) {
        // Each navigation of the page, browser's or page's own (older browsers give only
        // the start of loading, once for navigations that overlap).
        if (!mainFrame)
            return true;
        const QString type = params.value(QLatin1String("navigationType")).toString();
        if (type == QLatin1String("sameDocument") || type == QLatin1String("historySameDocument"))
            return true;
        if (method == QLatin1String("Page.frameStartedNavigating"))
            m_navigationEvents = true;
        adoptFirstLoader(params.value(QLatin1String("loaderId")).toString());
        const qint64 at = m_requestedAt ? m_requestedAt : nowUs();
        m_requestedAt = 0;
        m_startedAt.emplace_back(params.value(QLatin1String("loaderId")).toString(), at);
        if (m_startedAt.size() > 16)
            m_startedAt.pop_front();
        m_events.pending = true;
        m_events.lastStartedAt = at;
        ++m_events.events;
        return true;
    }
    if (method == QLatin1String("Page.frameNavigated")) {
        // A new document: the navigation that brought it is the one whose load comes next.
        const QJsonObject frame = params.value(QLatin1String("frame")).toObject();
        if (frame.value(QLatin1String("id")).toString() != m_mainFrame || frame.contains(QLatin1String("parentId")))
            return true;
        const QString loader = frame.value(QLatin1String("loaderId")).toString();
        adoptFirstLoader(loader);
        m_documentLoader = loader;
        m_documentFailed = frame.contains(QLatin1String("unreachableUrl"));
        const auto started = std::find_if(m_startedAt.rbegin(), m_startedAt.rend(),
                                          [&](const auto &navigation) { return navigation.first == loader; });
        m_documentStartedAt = started != m_startedAt.rend() ? started->second : m_events.lastStartedAt;
        return true;
    }
    if (method == QLatin1String("Page.loadEventFired")) {
        // The load of a document that a later navigation is already replacing leaves
        // that one pending.
        if (m_documentStartedAt >= m_events.lastStartedAt)
            m_events.pending = false;
        m_events.lastLoadStartedAt = m_documentStartedAt;
        ++m_events.loads;
        ++m_events.events;
        return true;
    }
    if ((method == QLatin1String("Page.frameStoppedLoading") || method == QLatin1String("Page.navigatedWithinDocument"))) {
        if (mainFrame) {
            m_events.pending = false;
            ++m_events.events;
        }
        return true;
    }
    return false;
}

void NavigationTracker::adoptFirstLoader(const QString &loaderId)
{
    if (m_awaitedLoader == QLatin1String(kFirstLoader) && !loaderId.isEmpty())
        m_awaitedLoader = loaderId;
}

void NavigationTracker::documentFound(const QString &loaderId, const QString &url, bool failed)
{
    if (loaderId.isEmpty() || loaderId == m_documentLoader || url.isEmpty() || url == QLatin1String("about:blank"))
        return;
    adoptFirstLoader(loaderId);
    m_documentLoader = loaderId;
    m_documentFailed = failed;
    m_documentStartedAt = m_actionBeganAt;
}

QString NavigationTracker::beginAction()
{
    beginNavigation();
    m_token = QString::number(QRandomGenerator::global()->generate64(), 36)
              + QString::number(QRandomGenerator::global()->generate64(), 36);
    return m_token;
}

void NavigationTracker::beginNavigation()
{
    m_token.clear();
    m_awaitedLoader.clear();
    m_actionBeganAt = nowUs();
    m_actionTouchedAt = m_actionBeganAt;
}

void NavigationTracker::actionEnded()
{
    m_actionTouchedAt = nowUs();
}

qint64 NavigationTracker::msSinceAction() const
{
    return m_actionTouchedAt == 0 ? -1 : (nowUs() - m_actionTouchedAt) / 1000;
}

} // namespace vellumar
