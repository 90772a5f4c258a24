// The editor's start to its first paint, and its peak memory, against a plain Qt Widgets
// window with the same widgets, captions, places and fonts. Each start is a fresh
// process: EditorFirstPaint (linked as the program is) or ReferenceFirstPaint (Qt Widgets
// alone, building the window from what "EditorFirstPaint --describe" printed), which
// print when their window has painted; this parent times from the start of the process
// to that line. Medians of nine starts of each, interleaved.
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
    std::vector<double> editorTimes, referenceTimes, editorPeaks, referencePeaks;
    for (int i = 0; i < runs; ++i) {
        const Start e = start(editor);
        const Start w = start(reference, referenceArgs);
        editorTimes.push_back(e.seconds);
        referenceTimes.push_back(w.seconds);
        editorPeaks.push_back(double(e.peakKiB));
        referencePeaks.push_back(double(w.peakKiB));
    }
    std::printf("reference window: %lld widgets and menu lines described\n", static_cast<long long>(lines.count('\n')));
    std::printf("platform %s; %d starts each, interleaved; medians\n", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData(), runs);
    bool met = bench::report("editor start to first paint", bench::median(editorTimes), bench::median(referenceTimes), "s", 1.3);
    met &= bench::report("editor peak memory", bench::median(editorPeaks) / 1024, bench::median(referencePeaks) / 1024, "MiB", 1.3);
    return met ? 0 : 2;
}
