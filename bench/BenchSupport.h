#pragma once
// Shared by the benchmarks: timing, the median of runs, a feed to digest, and the one result line each
// benchmark prints ("ratio ... goal ... met|MISSED"), which scripts/bench.sh collects.
#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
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

// CPU seconds of the children this process has waited for, all of them so far.
inline double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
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

// The resident set size of a process now (this one by default), in bytes; 0 when it
// cannot be read.
inline double residentBytes(qint64 pid = 0)
{
    QFile statm(pid > 0 ? QStringLiteral("/proc/%1/statm").arg(pid) : QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> f = statm.readAll().split(' ');
    return f.size() > 1 ? f[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) : 0;
}

// An RSS 2.0 feed of items entries with dc:date, as the blog search answers: each entry's
// excerpt ends in excerptTail.
inline std::string feedOf(int items, const std::string &title, const std::string &excerptTail)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel>"
                      "<title>" + title + "</title><link>http://127.0.0.1/</link><description>d</description>\n";
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        xml += "<item><title>Entry " + n + " &amp; more</title><link>http://127.0.0.1/entry/" + n
            + "</link><description>&lt;b&gt;Excerpt&lt;/b&gt; of entry " + n + excerptTail
            + "</description><dc:date>2024-01-01T00:00:00+09:00</dc:date></item>\n";
    }
    return xml + "</channel></rss>\n";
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

// The result line of interleaved pairs: the ratio of each pair (ours / reference), its
// min/median/max, and the medians of both sides; the goal is on the median ratio (none:
// a figure printed for comparison, always met).
// VELLUMAR_BENCH_PAIRS_SHOWN=1 prints each pair's times first.
inline bool reportPairs(const char *name, const Pairs &pairs, const char *unit, std::optional<double> goal)
{
    if (qEnvironmentVariableIsSet("VELLUMAR_BENCH_PAIRS_SHOWN"))
        for (size_t i = 0; i < pairs.ours.size() && i < pairs.reference.size(); ++i)
            std::printf("pair %zu: ours %.4f %s, reference %.4f %s\n", i + 1, pairs.ours[i], unit, pairs.reference[i], unit);
    std::vector<double> ratios;
    for (size_t i = 0; i < pairs.ours.size() && i < pairs.reference.size(); ++i)
        if (pairs.reference[i] > 0)
            ratios.push_back(pairs.ours[i] / pairs.reference[i]);
    std::sort(ratios.begin(), ratios.end());
    const double mid = median(ratios);
    const bool met = !ratios.empty() && (!goal || mid <= *goal);
    char verdict[64];
    if (goal)
        std::snprintf(verdict, sizeof verdict, "(goal <= %.2f) %s", *goal, met ? "met" : "MISSED");
    else
        std::snprintf(verdict, sizeof verdict, "(printed, no goal)");
    std::printf("RESULT %-34s ours %10.4f %s, reference %10.4f %s, ratio min/median/max %.3f/%.3f/%.3f over %zu pairs %s\n",
                name, median(pairs.ours), unit, median(pairs.reference), unit, ratios.empty() ? 0 : ratios.front(), mid,
                ratios.empty() ? 0 : ratios.back(), ratios.size(), verdict);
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
