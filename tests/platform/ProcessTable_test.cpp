// The process table read from /proc, checked against what the kernel says of this process
// and of a child that has ended but is not reaped yet.
#include "platform/ProcessTable.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <optional>

using namespace vellumar;

namespace {

std::optional<ProcessEntry> entryOf(qint64 pid)
{
    for (const ProcessEntry &p : ReadProcessTable())
        if (p.pid == pid)
            return p;
    return std::nullopt;
}

} // namespace

TEST(ProcessTable, ListsThisProcessWithItsParentGroupAndCpu)
{
    // Use some CPU so that the ticks are not all zero.
    volatile double sink = 0;
    for (int i = 0; i < 50'000'000; ++i)
        sink = sink + i * 0.5;
    const std::optional<ProcessEntry> self = entryOf(::getpid());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->parent, ::getppid());
    EXPECT_EQ(self->group, ::getpgrp());
    EXPECT_EQ(self->state, 'R'); // it is reading /proc right now
    EXPECT_GT(self->cpuTicks, 0);
}

TEST(ProcessTable, AChildThatEndedUnreapedIsAZombie)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    std::optional<ProcessEntry> entry;
    for (int i = 0; i < 500; ++i) { // up to 5 s for the child to end
        entry = entryOf(child);
        if (entry && entry->state == 'Z')
            break;
        ::usleep(10'000);
    }
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->state, 'Z');
    EXPECT_EQ(entry->parent, ::getpid());
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(entryOf(child).has_value());
}
