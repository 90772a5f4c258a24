#pragma once
// Shared by the benchmarks: timing, the median of runs, and the one result line each
// benchmark prints ("ratio ... goal ... met|MISSED"), which scripts/bench.sh collects.
#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace vellumar::bench {

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of this process and all its descendants (Chromium's processes), from
// /proc: each live member's own time plus that of the children it has reaped, so that a
// child ending meanwhile still counts.
inline double processTreeCpuSeconds()
{
    QHash<qint64, ProcessEntry> all;
    for (const ProcessEntry &p : ReadProcessTable())
        all.insert(p.pid, p);
    const qint64 self = ::getpid();
    double ticks = 0;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        for (qint64 p = it.key(), depth = 0; p > 1 && depth < 64; p = all.value(p).parent, ++depth)
            if (p == self) {
                ticks += it.value().cpuTicks;
                break;
            }
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// The resident set size of this process now, in bytes.
inline double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> f = statm.readAll().split(' ');
    return f.size() > 1 ? f[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) : 0;
}

// The peak resident set size of this process so far, in bytes.
inline double peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
}

// Runs ours and the reference alternately (A B A B ...) pairs times after one warm-up
// of each, so that a noisy spell of the machine hits both; returns each side's times.
struct Pairs {
    std::vector<double> ours, reference;
};
inline Pairs interleaved(int pairs, const std::function<double()> &ours, const std::function<double()> &reference)
{
    Pairs result;
    ours();
    reference();
    for (int i = 0; i < pairs; ++i) {
        result.ours.push_back(ours());
        result.reference.push_back(reference());
    }
    return result;
}

// Wall seconds of one call.
inline double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// The median wall seconds of runs calls.
inline double medianSeconds(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(seconds(work));
    return median(times);
}

// The result line: "RESULT name: ours X, reference Y, ratio R (goal <= G) met".
// Returns whether the goal was met.
inline bool report(const char *name, double ours, double reference, const char *unit, double goal)
{
    const double ratio = reference > 0 ? ours / reference : 0;
    const bool met = ratio <= goal;
    std::printf("RESULT %-34s ours %10.4f %s, reference %10.4f %s, ratio %6.3f (goal <= %.2f) %s\n", name, ours,
                unit, reference, unit, ratio, goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

// A ratio measured directly (CPU per wall second).
inline bool reportRatio(const char *name, double ratio, double goal, const char *detail)
{
    const bool met = ratio <= goal;
    std::printf("RESULT %-34s %s, ratio %6.4f (goal <= %.2f) %s\n", name, detail, ratio, goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

// A figure against an upper bound: "RESULT name: detail, value V unit (goal <= G) met".
inline bool reportAtMost(const char *name, const char *detail, double value, const char *unit, double goal)
{
    const bool met = value <= goal;
    std::printf("RESULT %-34s %s, %.4g %s (goal <= %g) %s\n", name, detail, value, unit, goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

// A figure against a lower bound.
inline bool reportAtLeast(const char *name, const char *detail, double value, const char *unit, double goal)
{
    const bool met = value >= goal;
    std::printf("RESULT %-34s %s, %.4g %s (goal >= %g) %s\n", name, detail, value, unit, goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

} // namespace vellumar::bench
