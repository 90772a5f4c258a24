#include "platform/StaleBrowserProfiles.h"

#include "fakes/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace vellumar;

namespace {

// The id of a process that has ended (a child, waited for).
qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// A profile folder as the browser leaves it: files, a folder, and a link to a folder
// elsewhere (which must never be followed).
void makeProfile(const test::TempFolder &temp, const QString &name)
{
    QDir().mkpath(temp.file(name + QStringLiteral("/Default/Web Data")));
    temp.write(name + QStringLiteral("/Default/Login Data"), "user id");
    ::symlink(native(temp.file("elsewhere")).constData(), native(temp.file(name + QStringLiteral("/Default/link"))).constData());
}

TEST(StaleBrowserProfiles, OnlyThisUsersProfilesWhoseProcessHasEndedAreRemoved)
{
    test::TempFolder temp;
    QDir().mkdir(temp.file("elsewhere"));
    temp.write("elsewhere/keep.txt", "not the profile's");

    const QString ended = QStringLiteral("vellumar-browser-%1-123-ab12CD").arg(endedProcess());
    const QString own = BrowserProfilePrefix() + QStringLiteral("ab12CD"); // this process: alive
    const QString reused = QStringLiteral("vellumar-browser-%1-1-ab12CD").arg(::getpid()); // this id, another start
    const QString legacy = QStringLiteral("vellumar-browser-ab12CD");                       // no process named
    const QString linked = QStringLiteral("vellumar-browser-%1-5-link").arg(endedProcess());
    const QString file = QStringLiteral("vellumar-browser-%1-5-file").arg(endedProcess());
    const QString other = QStringLiteral("vellumar-test-1-1-x");
    for (const QString &name : {ended, own, reused, legacy, other})
        makeProfile(temp, name);
    ASSERT_EQ(::symlink(native(temp.file("elsewhere")).constData(), native(temp.file(linked)).constData()), 0);
    temp.write(file, "a file");
    QString theirs;
    if (::geteuid() == 0) {
        theirs = QStringLiteral("vellumar-browser-%1-7-theirs").arg(endedProcess());
        makeProfile(temp, theirs);
        ASSERT_EQ(::chown(native(temp.file(theirs)).constData(), 65534, 65534), 0);
    }

    EXPECT_EQ(RemoveStaleBrowserProfiles(temp.path()), 2);
    EXPECT_FALSE(temp.exists(ended));
    EXPECT_FALSE(temp.exists(reused));
    for (const QString &kept : {own, legacy, other, file})
        EXPECT_TRUE(temp.exists(kept)) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(temp.file(linked)).isSymLink());
    EXPECT_EQ(temp.read("elsewhere/keep.txt"), "not the profile's") << "removed through a link";
    if (!theirs.isEmpty()) {
        EXPECT_TRUE(temp.exists(theirs + QStringLiteral("/Default/Login Data"))) << "another user's profile was removed";
    }
}

TEST(StaleBrowserProfiles, ThePrefixNamesThisProcessAndItsStart)
{
    const QString prefix = BrowserProfilePrefix();
    EXPECT_TRUE(prefix.startsWith(QStringLiteral("vellumar-browser-%1-").arg(::getpid()))) << prefix.toStdString();
    EXPECT_TRUE(prefix.endsWith(QLatin1Char('-')));
    EXPECT_EQ(prefix, BrowserProfilePrefix());
    EXPECT_FALSE(prefix.contains(QStringLiteral("--1-"))) << "no start time";
    // A folder that does not exist is no error.
    EXPECT_EQ(RemoveStaleBrowserProfiles(QStringLiteral("/nonexistent-vellumar-folder")), 0);
}

} // namespace
