// How time and peak memory grow with the size of the input, for the operations whose
// input a user controls: a WordPress publish by body length, the category list by the
// number of categories, the feed digest by items, loading wp.csv by rows, and the
// settings reader by empty lines. Each measurement is a fresh child process (this program
// with --one), so that one's peak does not hide the next; the servers run here in the
// parent, so that their memory is not counted. Memory is the peak resident size during
// the operation less the resident size just before it (the input already built).
// Fails when, from the second-largest size to the largest, time or memory grows by more
// than 1.5 times the size ratio, or a memory goal per unit is missed.
#include "BenchSupport.h"
#include "model/EditorFields.h"
#include "model/PostRequest.h"
#include "compose/SavedFieldSets.h"
#include "compose/SettingsRowReader.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "publishers/getcategosub.h"
#include "publishers/rpcMT.h"
#include "sources/rssM.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <map>
#include <string>

using namespace vellumar;

namespace {

// Forgets the peak so far (Linux: "5" to clear_refs resets VmHWM).
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakSinceReset()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

QByteArray categoriesOf(int count)
{
    QList<QPair<QString, QString>> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append({QString::number(i + 1), QStringLiteral("Category %1").arg(i)});
    return test::FakeXmlRpcServer::categoryList(list);
}

QString bodyOf(qsizetype chars)
{
    QString text;
    text.reserve(chars + 12);
    text += QStringLiteral("<![CDATA[");
    const QString line = QStringLiteral("A line of the article body, \u65e5\u672c\u8a9e too.<br>\r\n");
    while (text.size() + line.size() <= chars + 9)
        text += line;
    while (text.size() < chars + 9)
        text += QLatin1Char('x');
    return text + QStringLiteral("]]>");
}

QString csvOf(int rows)
{
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("user%1,pass%1,http://127.0.0.1/xmlrpc.php,Blog %1,Title %1,News,Line one&vbcrlf&line two,kw,5\r\n")
                    .arg(i);
    return text;
}

// The child: one operation on one size; prints "seconds peak-bytes".
int runOne(const QString &kind, qsizetype size, const QString &url)
{
    test::TempFolder folder;
    Environment env(test::testSettings(folder.path()));
    std::function<void()> work;
    PostRequest request{QStringLiteral("alice"), QStringLiteral("s3cret"), QStringLiteral("blog"), url,
                        QStringLiteral("News"), QStringLiteral("Scaling"), QString()};
    InMemoryEditorFields fields;
    QString text;
    if (kind == QLatin1String("publish")) {
        request.body = bodyOf(size);
        work = [&] { PublishWordPress(request, env); };
    } else if (kind == QLatin1String("categories")) {
        work = [&] { FetchCategoryList(request, env); };
    } else if (kind == QLatin1String("feed")) {
        work = [&] {
            if (!FetchFeedDigest(url, env))
                std::abort();
        };
    } else if (kind == QLatin1String("wp.csv")) {
        folder.write(QStringLiteral("wp.csv"), csvOf(int(size)).toUtf8());
        work = [&] { LoadFieldSets(folder.file(QStringLiteral("wp.csv")), fields, env); };
    } else if (kind == QLatin1String("settings")) {
        text = QStringLiteral("a,b,c,d,e,f,g,h,i\r\n") + QString(QStringLiteral("\r\n")).repeated(size);
        work = [&] {
            if (ReadSettingsRows(text).rows.size() != 1)
                std::abort();
        };
    } else {
        return 2;
    }
    const double before = bench::residentBytes();
    resetPeak();
    const double seconds = bench::seconds(work);
    const double peak = peakSinceReset();
    std::printf("%.6f %.0f\n", seconds, std::max(0.0, peak - before));
    return 0;
}

struct Series {
    const char *kind;
    const char *unit; // what a size counts
    std::vector<qsizetype> sizes;
    double bytesPerUnitGoal; // at the largest size; 0: none
    const char *perUnit;     // what the memory goal is per
    std::function<double(qsizetype)> units; // the goal's denominator for a size
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--one")
        return runOne(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(), QString::fromLocal8Bit(argv[4]));

    // The servers: a fixed-answer XML-RPC endpoint for the publish, category lists by size,
    // feeds by size.
    test::FakeHttpServer server;
    const std::string ok = test::FakeXmlRpcServer::valueResponse(QStringLiteral("<string>12</string>")).toStdString();
    const std::string smallList =
        test::FakeXmlRpcServer::categoryList({{QStringLiteral("1"), QStringLiteral("News")}}).toStdString();
    server.route("/xmlrpc.php", [&](const test::RecordedRequest &r) {
        const bool list = r.body.substr(0, 200).find("mt.getCategoryList") != std::string::npos;
        return test::FakeResponse{200, "text/xml; charset=UTF-8", list ? smallList : ok};
    });
    std::map<qsizetype, std::string> lists, feeds;
    for (qsizetype n : {10, 1000, 10000, 100000}) {
        lists[n] = categoriesOf(int(n)).toStdString();
        server.route("/categories/" + std::to_string(n), test::FakeResponse{200, "text/xml; charset=UTF-8", lists[n]});
    }
    for (qsizetype n : {1000, 10000, 100000}) {
        feeds[n] = bench::feedOf(int(n), "Scaling feed", ".");
        server.route("/feed/" + std::to_string(n), test::FakeResponse{200, "text/xml; charset=UTF-8", feeds[n]});
    }
    server.clearRequests();

    const std::vector<Series> series = {
        {"publish", "body chars", {10000, 100000, 1000000, 5000000}, 6, "body char", [](qsizetype n) { return double(n); }},
        {"categories", "categories", {10, 1000, 10000, 100000}, 3, "answer byte",
         [&](qsizetype n) { return double(lists[n].size()); }},
        {"feed", "items", {1000, 10000, 100000}, 0, "", nullptr},
        {"wp.csv", "rows", {10, 1000, 10000}, 0, "", nullptr},
        {"settings", "empty lines", {10000, 100000}, 0, "", nullptr},
    };
    const QString self = QCoreApplication::applicationFilePath();
    bool met = true;
    std::printf("%-11s %12s %-12s %11s %13s %12s\n", "operation", "size", "unit", "time ms", "peak KiB", "per unit B");
    for (const Series &s : series) {
        std::vector<double> times, peaks;
        for (qsizetype size : s.sizes) {
            QString url;
            if (s.kind == std::string("publish"))
                url = server.url(QStringLiteral("/xmlrpc.php"));
            else if (s.kind == std::string("categories"))
                url = server.url(QStringLiteral("/categories/%1").arg(size));
            else if (s.kind == std::string("feed"))
                url = server.url(QStringLiteral("/feed/%1").arg(size));
            std::vector<double> t, m;
            for (int run = 0; run < 3; ++run) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(self, {QStringLiteral("--one"), QString::fromLatin1(s.kind), QString::number(size), url});
                if (!child.waitForFinished(300000) || child.exitCode() != 0) {
                    std::fprintf(stderr, "%s of size %lld failed\n", s.kind, static_cast<long long>(size));
                    return 1;
                }
                const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
                t.push_back(f.value(0).toDouble());
                m.push_back(f.value(1).toDouble());
            }
            times.push_back(bench::median(t));
            peaks.push_back(bench::median(m));
            const double perUnit = s.units ? peaks.back() / s.units(size) : peaks.back() / double(size);
            std::printf("%-11s %12lld %-12s %11.2f %13.0f %12.2f\n", s.kind, static_cast<long long>(size), s.unit,
                        times.back() * 1000, peaks.back() / 1024, perUnit);
        }
        const size_t n = s.sizes.size();
        const double sizeRatio = double(s.sizes[n - 1]) / double(s.sizes[n - 2]);
        const double timeGrowth = times[n - 2] > 0 ? times[n - 1] / times[n - 2] : 0;
        // Below 1 MiB the peak is mostly page granularity and allocator reserve.
        const bool memoryCompared = peaks[n - 2] >= 1024 * 1024;
        const double memoryGrowth = memoryCompared ? peaks[n - 1] / peaks[n - 2] : 0;
        char name[64], detail[160];
        std::snprintf(name, sizeof name, "scaling: %s time growth", s.kind);
        std::snprintf(detail, sizeof detail, "x%.1f size, x%.2f time, per size ratio", sizeRatio, timeGrowth);
        met &= bench::reportAtMost(name, detail, timeGrowth / sizeRatio, "", 1.5);
        std::snprintf(name, sizeof name, "scaling: %s memory growth", s.kind);
        if (memoryCompared) {
            std::snprintf(detail, sizeof detail, "x%.1f size, x%.2f peak, per size ratio", sizeRatio, memoryGrowth);
            met &= bench::reportAtMost(name, detail, memoryGrowth / sizeRatio, "", 1.5);
        } else {
            std::printf("%s: peak below 1 MiB at the second-largest size (%.0f KiB), not compared\n", name,
                        peaks[n - 2] / 1024);
        }
        if (s.bytesPerUnitGoal > 0) {
            std::snprintf(name, sizeof name, "memory: %s peak per %s", s.kind, s.perUnit);
            std::snprintf(detail, sizeof detail, "at %lld %s, peak %.1f MiB", static_cast<long long>(s.sizes[n - 1]),
                          s.unit, peaks[n - 1] / (1024 * 1024));
            met &= bench::reportAtMost(name, detail, peaks[n - 1] / s.units(s.sizes[n - 1]), "bytes", s.bytesPerUnitGoal);
        }
    }
    return met ? 0 : 2;
}
