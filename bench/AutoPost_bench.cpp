// Auto-posting against a local fixed-answer WordPress (and fixed-answer content sources).
// 1. The program's own cost per row: blocks of rows posted by the auto-poster against the
//    same rows composed and published by direct ComposeAndPublish calls, as the editor
//    makes them, interleaved block by block. The time spent inside the content sources and
//    the publisher (the network round trips, whose spread on loopback is larger than the
//    figure itself) is measured around each call and taken off both sides; the difference
//    per row is what auto-posting adds: reading the file, the journal with its two
//    flushes to disk, the row's fields, the listener. Goal: at most 5 ms.
// 2. Memory over 1,000 rows in one run of the program itself (`vellumar autopost`, in its
//    own process, so that what the fake services record does not count): its resident
//    size after row 1,000 against the one after row 100, read from /proc as its progress
//    lines say the rows are done. Goal: at most 1.10.
// 3. 1,000 rows posted by the program itself (`vellumar autopost`, start to end) against
//    a minimal Python script (bench/autopost-reference.py) sending the same requests per
//    row - recorded from one row of the program: the content sources' and the four XML-RPC
//    calls - over the same connections, 1,000 times; interleaved pairs, min/median/max of
//    the ratios, and each side's CPU per row (loopback's kernel work included). The
//    program's progress lines go to a file, as from cron. Goal: at most 1.00.
//    VELLUMAR_BENCH_ROWS_ONLY=1 runs this part alone; VELLUMAR_BENCH_ROW_COUNT,
//    VELLUMAR_BENCH_ROW_PAIRS and VELLUMAR_BENCH_PAIRS_SHOWN=1 (each pair's times) help
//    to profile it.
#include "BenchSupport.h"
#include "app/ServiceWiring.h"
#include "compose/AutoPoster.h"
#include "compose/ComposeAndPublish.h"
#include "fakes/FakeXmlRpcServer.h"
#include "fakes/ProgramRun.h"
#include "fakes/ServiceFixtures.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "fakes/TestWordPress.h"
#include "model/EditorFields.h"
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <mutex>

using namespace vellumar;

namespace {

QByteArray rows(const QString &url, int count, int block)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral("taro,pw,%1,blog,Bench %2-%3,News,The body&vbcrlf&second line,kw,3\r\n")
                   .arg(url)
                   .arg(block)
                   .arg(i)
                   .toUtf8();
    return out;
}

void fillEditor(InMemoryEditorFields &fields, const QString &url, int i)
{
    fields.setText(Field::Id, QStringLiteral("taro"));
    fields.setText(Field::Pass, QStringLiteral("pw"));
    fields.setText(Field::Url, url);
    fields.setText(Field::Bname, QStringLiteral("blog"));
    fields.setText(Field::Title, QStringLiteral("Direct %1").arg(i));
    fields.setText(Field::Combo1, QStringLiteral("News"));
    fields.setText(Field::Note, QStringLiteral("The body\r\nsecond line"));
    fields.setText(Field::Text8, QStringLiteral("kw"));
    fields.setText(Field::Text9, QStringLiteral("3"));
}

// Time spent inside the sources and publishers, measured around each call (the sources
// are called at once, from threads of their own: the calls' times are added up).
struct ServiceClock {
    double seconds = 0;
    std::mutex mutex;
    void add(double s)
    {
        const std::lock_guard lock(mutex);
        seconds += s;
    }
};

template <typename R, typename... A>
void timeCalls(std::function<R(A...)> &function, ServiceClock &clock)
{
    if (!function)
        return;
    function = [inner = function, &clock](A... args) -> R {
        QElapsedTimer timer;
        timer.start();
        struct Stop {
            QElapsedTimer &timer;
            ServiceClock &clock;
            ~Stop() { clock.add(double(timer.nsecsElapsed()) / 1e9); }
        } stop{timer, clock};
        return inner(args...);
    };
}

ComposerServicesFactory timedServices(ServiceClock &clock)
{
    return [&clock](const Environment &env, EditorFields &fields, std::function<void(const QString &)> notify) {
        ComposerServices s = makeComposerServices(env, fields, std::move(notify));
        timeCalls(s.findYouTubeEmbed, clock);
        timeCalls(s.fetchFeedDigest, clock);
        timeCalls(s.searchYahooBlogs, clock);
        timeCalls(s.fetchRakutenItems, clock);
        timeCalls(s.fetchAmazonItems, clock);
        timeCalls(s.publishWordPress, clock);
        return s;
    };
}

// The requests one row sent, as the Python reference sends them: each source request on a
// connection of its own, the XML-RPC calls on one.
QByteArray recordedRow(const std::vector<test::RecordedRequest> &sourceRequests, const QString &sourcesUrl,
                       const QList<test::RecordedXmlRpcCall> &calls, const QString &blogUrl)
{
    QJsonArray out;
    const QUrl sources(sourcesUrl);
    int connection = 0;
    for (const test::RecordedRequest &r : sourceRequests) {
        QJsonArray headers;
        for (const auto &[name, value] : r.headers) {
            const QString n = QString::fromStdString(name).toLower();
            if (n != QLatin1String("host") && n != QLatin1String("content-length") && n != QLatin1String("connection")
                && !n.startsWith(QLatin1String("remote_")) && !n.startsWith(QLatin1String("local_")))
                headers.append(QJsonArray{QString::fromStdString(name), QString::fromStdString(value)});
        }
        out.append(QJsonObject{{"host", sources.host()}, {"port", sources.port()},
                               {"method", QString::fromStdString(r.method)}, {"target", QString::fromStdString(r.target)},
                               {"headers", headers}, {"body", QString::fromStdString(r.body)}, {"connection", connection++}});
    }
    const QUrl blog(blogUrl);
    for (const test::RecordedXmlRpcCall &c : calls) {
        QJsonArray headers{QJsonArray{"Content-Type", QString::fromLatin1(c.contentType)}};
        if (c.hasUserAgent)
            headers.append(QJsonArray{"User-Agent", QString::fromLatin1(c.userAgent)});
        out.append(QJsonObject{{"host", blog.host()}, {"port", blog.port()}, {"method", "POST"},
                               {"target", blog.path()}, {"headers", headers}, {"body", QString::fromUtf8(c.body)},
                               {"connection", connection}});
    }
    return QJsonDocument(out).toJson();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::FakeXmlRpcServer blog(QStringLiteral("taro"), QStringLiteral("pw"));
    blog.answerAsWordPress();
    test::FakeContentServices sources;
    test::TempFolder folder;
    Settings settings = test::testSettings(folder.path());
    sources.pointAt(settings);
    settings.feedCheckUrl.clear(); // no feed check: every block joins the article
    const Environment env(settings);
    const PasswordProtection protection(folder.file(QStringLiteral("password.key")));

    // VELLUMAR_BENCH_ROWS_ONLY=1 runs the third part alone (to profile it).
    const bool rowsOnly = qEnvironmentVariableIntValue("VELLUMAR_BENCH_ROWS_ONLY") != 0;

    // 1. Own cost per row.
    const int blocks = rowsOnly ? 0 : 10, perBlock = 40;
    double autoSeconds = 0, directSeconds = 0;
    ServiceClock autoServices, directServices;
    const auto autoBlock = [&](int block) {
        const QString file = folder.file(QStringLiteral("rows%1.csv").arg(block));
        folder.write(QStringLiteral("rows%1.csv").arg(block), rows(blog.url(), perBlock, block));
        AutoPostOptions options;
        options.file = file;
        const AutoPostSummary s = RunAutoPost(options, env, timedServices(autoServices), {}, protection);
        if (s.published != perBlock)
            std::abort();
    };
    const auto directBlock = [&](int) {
        for (int i = 0; i < perBlock; ++i) {
            InMemoryEditorFields fields;
            fillEditor(fields, blog.url(), i);
            const ComposerServices services = timedServices(directServices)(env, fields, {});
            ComposeAndPublish(fields, env, services);
        }
    };
    if (!rowsOnly) {
        autoBlock(-1); // warm-up of both
        directBlock(-1);
    }
    autoServices.seconds = directServices.seconds = 0;
    for (int b = 0; b < blocks; ++b) { // interleaved, each first in turn
        if (b % 2 == 0) {
            autoSeconds += bench::seconds([&] { autoBlock(b); });
            directSeconds += bench::seconds([&] { directBlock(b); });
        } else {
            directSeconds += bench::seconds([&] { directBlock(b); });
            autoSeconds += bench::seconds([&] { autoBlock(b); });
        }
    }
    const double rowsPosted = blocks * perBlock;
    const auto perRow = [rowsPosted](double seconds) { return 1000 * seconds / rowsPosted; };
    const double autoMs = perRow(autoSeconds - autoServices.seconds);
    const double directMs = perRow(directSeconds - directServices.seconds);
    const double ownMs = autoMs - directMs;
    std::printf("%d blocks of %d rows each way, interleaved; per row: auto-poster %.3f ms in all (%.3f ms in the "
                "services), direct %.3f ms in all (%.3f ms in the services)\n",
                blocks, perBlock, perRow(autoSeconds), perRow(autoServices.seconds), perRow(directSeconds),
                perRow(directServices.seconds));
    char detail[128];
    std::snprintf(detail, sizeof detail, "auto-poster %.3f ms/row, direct %.3f ms/row beside the services, own cost",
                  autoMs, directMs);
    const bool costMet = rowsOnly || bench::reportAtMost("auto-posting own cost per row", detail, ownMs, "ms/row", 5.0);

    // 2. Memory over 1,000 rows, in the program's own process.
    test::ProgramSandbox sandbox;
    sandbox.set(QStringLiteral("services/yahoo_blog_search"), sources.url(QStringLiteral("/rss")));
    sandbox.set(QStringLiteral("services/amazon_endpoint"), sources.url(QStringLiteral("/onca/xml")));
    sandbox.set(QStringLiteral("services/rakuten_endpoint"), sources.url(QStringLiteral("/rws/1.11/rest")));
    sandbox.set(QStringLiteral("autopost/amazon"), true);
    sandbox.set(QStringLiteral("autopost/rakuten"), true);
    bool memoryMet = true;
    if (!rowsOnly) {
        // One row more than measured, so that the program is still running when row 1,000 is done.
        sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(blog.url(), 1001, 1000));
        QProcess program;
        sandbox.start(program, {QStringLiteral("autopost")});
        program.setReadChannel(QProcess::StandardError); // the progress lines, as they come
        const auto residentOf = [&program] { return long(bench::residentBytes(program.processId()) / 1024); }; // KiB
        long at100 = 0, at1000 = 0;
        QByteArray pending;
        while (program.state() != QProcess::NotRunning && at1000 == 0) {
            program.waitForReadyRead(1000);
            pending += program.readAllStandardError();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                // "row 100 (100/1001) ... published", or its Japanese: the row's place in the run,
                // then its state.
                const QString text = QString::fromUtf8(line);
                const bool published = text.contains(QLatin1String("published")) || text.contains(QStringLiteral("投稿済み"));
                if (published && text.contains(QLatin1String("(100/1001)")))
                    at100 = residentOf();
                if (published && text.contains(QLatin1String("(1000/1001)")))
                    at1000 = residentOf();
            }
        }
        program.waitForFinished(300000);
        pending += program.readAllStandardError();
        if (program.exitCode() != 0 || at100 <= 0 || at1000 <= 0) {
            std::fprintf(stderr, "the 1,000-row run failed (exit %d, RSS %ld and %ld KiB): %s\n", program.exitCode(), at100, at1000,
                         pending.constData());
            return 1;
        }
        memoryMet =
            bench::report("auto-posting RSS row 1000 vs 100", double(at1000) / 1024.0, double(at100) / 1024.0, "MiB", 1.10);
    }

    // 3. 1,000 rows against the Python reference with the same requests per row.
    const auto runProgram = [&](int rowCount) {
        QFile::remove(sandbox.workingFile(QStringLiteral("autopost.jsonl"))); // every row posted again
        sandbox.writeWorkingFile(QStringLiteral("wp.csv"), rows(blog.url(), rowCount, 2000));
        // The progress lines go to a file, as from cron, not through a pipe this process
        // would have to read line by line beside the fake services.
        const QString log = sandbox.workingFile(QStringLiteral("autopost-stderr.txt"));
        QProcess run;
        run.setStandardErrorFile(log);
        sandbox.start(run, {QStringLiteral("autopost")});
        if (!run.waitForFinished(600000) || run.exitCode() != 0) {
            QFile lines(log);
            lines.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "the auto-post run failed: %s\n", lines.readAll().constData());
            std::abort();
        }
    };
    sources.clearRequests();
    const qsizetype callsBefore = blog.calls().size();
    runProgram(1);
    const QList<test::RecordedXmlRpcCall> rowCalls = blog.calls().mid(callsBefore);
    const std::vector<test::RecordedRequest> rowSources = sources.requests();
    folder.write(QStringLiteral("row-requests.json"), recordedRow(rowSources, sources.url(), rowCalls, blog.url()));
    std::printf("one row sends %zu source requests and %lld XML-RPC calls\n", rowSources.size(),
                static_cast<long long>(rowCalls.size()));
    // VELLUMAR_BENCH_ROW_PAIRS and VELLUMAR_BENCH_ROW_COUNT set other counts, to profile.
    const int kRowPairs = qEnvironmentVariableIsSet("VELLUMAR_BENCH_ROW_PAIRS") ? qEnvironmentVariableIntValue("VELLUMAR_BENCH_ROW_PAIRS") : 9;
    const int kRows = qEnvironmentVariableIsSet("VELLUMAR_BENCH_ROW_COUNT") ? qEnvironmentVariableIntValue("VELLUMAR_BENCH_ROW_COUNT") : 1000;
    const QString script = QStringLiteral(VELLUMAR_SOURCE_DIR "/bench/autopost-reference.py");
    const auto runReference = [&] {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {script, folder.file(QStringLiteral("row-requests.json")), QString::number(kRows)});
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            std::fprintf(stderr, "the Python reference failed: %s\n", python.readAllStandardError().constData());
            std::abort();
        }
    };
    // The CPU time of each side's processes, beside the wall time the pairs compare.
    double programCpu = 0, referenceCpu = 0;
    const auto timed = [](double &cpu, const auto &run) {
        const double before = bench::childrenCpuSeconds();
        const double seconds = bench::seconds(run);
        cpu += bench::childrenCpuSeconds() - before;
        return seconds;
    };
    const bench::Pairs p = bench::interleaved(kRowPairs, [&] { return timed(programCpu, [&] { runProgram(kRows); }); },
                                              [&] { return timed(referenceCpu, runReference); });
    const double runs = kRowPairs + 1; // with the warm-up pair
    std::printf("%d rows a run, %d pairs interleaved; CPU per row: program %.3f ms, reference %.3f ms\n", kRows,
                kRowPairs, 1000 * programCpu / runs / kRows, 1000 * referenceCpu / runs / kRows);
    const bool rowsMet = bench::reportPairs(kRows == 1000 ? "auto-post 1,000 rows vs Python" : "auto-post rows vs Python", p, "s", 1.00);
    return costMet && memoryMet && rowsMet ? 0 : 2;
}
