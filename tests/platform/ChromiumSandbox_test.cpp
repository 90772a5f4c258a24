// The sandbox check runs in a child process that has made its own user namespace and
// forbidden further ones in it: to the check, that child is a system without user
// namespaces for normal users.
#include "fakes/TempFolder.h"
#include "platform/browser/ChromiumSandbox.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

enum : int { NoNamespacesHere = 100, CannotForbid = 101 };

bool writeFile(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

TEST(ChromiumSandbox, ReportedWhenNormalUsersGetNoUserNamespaces)
{
    // A Chromium folder each: no helper, a helper that is not setuid, a setuid one
    // (owned by this user, which the child's namespace shows as root).
    TempFolder none, plain, setuid;
    for (const TempFolder *f : {&plain, &setuid})
        f->write(QStringLiteral("chrome-sandbox"), "#!/bin/sh\n");
    ASSERT_EQ(::chmod(QFile::encodeName(plain.file("chrome-sandbox")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(setuid.file("chrome-sandbox")).constData(), 04755), 0);
    const std::string uidMap = "0 " + std::to_string(::geteuid()) + " 1\n";
    const std::string gidMap = "0 " + std::to_string(::getegid()) + " 1\n";

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWUSER) != 0)
            ::_exit(NoNamespacesHere);
        if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", uidMap)
            || !writeFile("/proc/self/gid_map", gidMap) || !writeFile("/proc/sys/user/max_user_namespaces", "0"))
            ::_exit(CannotForbid);
        int result = 0;
        if (userNamespaceError() != 0)
            result |= 1;
        if (chromiumSandboxProblem(none.file("chromium")).contains("apt install chromium-sandbox"))
            result |= 2;
        if (!chromiumSandboxProblem(plain.file("chromium")).isEmpty())
            result |= 4;
        if (chromiumSandboxProblem(setuid.file("chromium")).isEmpty())
            result |= 8;
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    if (code == NoNamespacesHere) {
        // This machine itself gives none: the check must say so.
        EXPECT_NE(userNamespaceError(), 0);
        EXPECT_FALSE(chromiumSandboxProblem(none.file("chromium")).isEmpty());
        return;
    }
    // A child could make a namespace, so the check passes here...
    EXPECT_EQ(userNamespaceError(), 0);
    EXPECT_TRUE(chromiumSandboxProblem(none.file("chromium")).isEmpty());
    if (code == CannotForbid)
        GTEST_SKIP() << "user namespaces cannot be forbidden inside one here";
    // ...and fails where they are forbidden, unless the setuid helper is there.
    EXPECT_TRUE(code & 1) << "no failure seen with user namespaces forbidden";
    EXPECT_TRUE(code & 2) << "the message does not name chromium-sandbox";
    EXPECT_TRUE(code & 4) << "a helper that is not setuid was taken";
    EXPECT_TRUE(code & 8) << "the setuid helper was not taken";
}

} // namespace
