#pragma once
// Shared by the benchmarks: timing, the median of runs, and the one result line each
// benchmark prints ("ratio ... goal ... met|MISSED"), which scripts/bench.sh collects.
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace vellumar::bench {

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

} // namespace vellumar::bench
