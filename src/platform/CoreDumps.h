#pragma once
// A process that holds passwords leaves no core file: a crash writes none, and no other
// process of the user may read its memory (ptrace, /proc/<pid>/mem). Programs it starts
// (Chromium) inherit the core size limit of 0.
namespace vellumar {

// prctl(PR_SET_DUMPABLE, 0) and RLIMIT_CORE 0 (soft and hard). Cannot fail in a way
// that matters: a limit that cannot be lowered is already lower.
void RefuseCoreDumps();

} // namespace vellumar
