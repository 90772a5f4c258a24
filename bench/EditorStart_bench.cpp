// The editor's start to its first paint, and its peak memory, against an empty Qt Widgets
// window. Each start is a fresh process: EditorFirstPaint (linked as the program is) or
// EmptyWindowFirstPaint (Qt Widgets alone), which print when their window has painted;
// this parent times from the start of the process to that line. Medians of seven starts
// of each, interleaved.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

using namespace vellumar;

namespace {

struct Start {
    double seconds = 0;
    long peakKiB = 0;
};

Start start(const QString &program)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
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
    const QString editor = here + QStringLiteral("/EditorFirstPaint"), empty = here + QStringLiteral("/EmptyWindowFirstPaint");
    const int runs = 7;
    start(editor); // warm-up: libraries and fonts into the page cache
    start(empty);
    std::vector<double> editorTimes, emptyTimes, editorPeaks, emptyPeaks;
    for (int i = 0; i < runs; ++i) {
        const Start e = start(editor);
        const Start w = start(empty);
        editorTimes.push_back(e.seconds);
        emptyTimes.push_back(w.seconds);
        editorPeaks.push_back(double(e.peakKiB));
        emptyPeaks.push_back(double(w.peakKiB));
    }
    std::printf("platform %s; %d starts each, interleaved; medians\n", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData(), runs);
    bool met = bench::report("editor start to first paint", bench::median(editorTimes), bench::median(emptyTimes), "s", 1.3);
    met &= bench::report("editor peak memory", bench::median(editorPeaks) / 1024, bench::median(emptyPeaks) / 1024, "MiB", 1.3);
    return met ? 0 : 2;
}
