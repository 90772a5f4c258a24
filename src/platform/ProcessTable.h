#pragma once
// The processes of this machine as /proc lists them: for each its parent, its process
// group, its state and the CPU it has used. Used to see whether a process group still runs
// and, by the benchmarks, to count the CPU of a process tree.
#include <QList>

namespace vellumar {

struct ProcessEntry {
    qint64 pid = 0;
    qint64 parent = 0;
    qint64 group = 0;
    char state = '?';     // R, S, D, Z (ended, not reaped), X (dead), ...
    double cpuTicks = 0;  // user and system time, its own and that of children it reaped
};

// Every process /proc shows now; an empty list where there is no /proc.
QList<ProcessEntry> ReadProcessTable();

} // namespace vellumar
