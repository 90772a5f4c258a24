// The editor's start to its first paint, and its peak memory, against a plain Qt Widgets
// window with the same widgets, captions, places, fonts, font substitutions and shared
// libraries. Each start is a fresh process: EditorFirstPaint (linked as the program is)
// or ReferenceFirstPaint (Qt Widgets and the program's libraries, building the window
// from what "EditorFirstPaint --describe" printed), which print when their window has
// painted; this parent times from the start of the process to that line. Nine starts of
// each, interleaved; min/median/max of the pair ratios.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

using namespace vellumar;

namespace {

struct Start {
    double seconds = 0;
    long peakKiB = 0;
};

Start start(const QString &program, const QStringList &arguments = {})
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        std::abort();
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    Start s;
    s.seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!out.startsWith("painted "))
        std::abort();
    s.peakKiB = out.mid(8).trimmed().toLong();
    process.waitForFinished(10000);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString editor = here + QStringLiteral("/EditorFirstPaint"), reference = here + QStringLiteral("/ReferenceFirstPaint");
    QProcess describe;
    describe.start(editor, {QStringLiteral("--describe")});
    if (!describe.waitForFinished(30000) || describe.exitCode() != 0)
        std::abort();
    QTemporaryFile description;
    if (!description.open())
        std::abort();
    const QByteArray lines = describe.readAllStandardOutput();
    description.write(lines);
    description.flush();
    const QStringList referenceArgs{description.fileName()};
    const int runs = 9;
    start(editor); // warm-up: libraries and fonts into the page cache
    start(reference, referenceArgs);
    bench::Pairs times, peaks;
    for (int i = 0; i < runs; ++i) {
        const Start e = start(editor);
        const Start w = start(reference, referenceArgs);
        times.ours.push_back(e.seconds);
        times.reference.push_back(w.seconds);
        peaks.ours.push_back(double(e.peakKiB) / 1024);
        peaks.reference.push_back(double(w.peakKiB) / 1024);
    }
    std::printf("reference window: %lld widgets and menu lines described\n", static_cast<long long>(lines.count('\n')));
    std::printf("platform %s; %d starts each, interleaved\n", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData(), runs);
    bool met = bench::reportPairs("editor start to first paint", times, "s", 1.10);
    met &= bench::reportPairs("editor peak memory", peaks, "MiB", 1.05);
    return met ? 0 : 2;
}
