// The fault table of the browser publishers: for each of JUGEM, FC2, DTI blog and Seesaa,
// a blog that is down, answers HTTP 500, is too slow, or shows a page without the expected
// form, and a Chromium that is missing, each end in a BrowserError with a
// readable message; no browser is left running and no file descriptor open.
#include "model/PostRequest.h"
#include "fakes/ErrorOf.h"
#include "fakes/FaultServer.h"
#include "fakes/TempFolder.h"
#include "fakes/TestSettings.h"
#include "platform/Environment.h"
#include "platform/BackgroundWork.h"
#include "platform/Errors.h"
#include "publishers/DtiBlogPublisher.h"
#include "publishers/Fc2Publisher.h"
#include "publishers/JugemPublisher.h"
#include "publishers/SeesaaPublisher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace vellumar;
using namespace vellumar::test;

namespace {

struct Publisher {
    const char *name;
    std::function<void(PostRequest &, const Environment &)> publish;
};

const Publisher kPublishers[] = {
    {"JUGEM", PublishJugem},
    {"FC2", PublishFc2},
    {"DTI blog", PublishDtiBlog},
    {"Seesaa", PublishSeesaa},
};

enum class Broken { Nothing, Chromium };

struct Row {
    const char *fault;
    const char *path; // on the fault server; nullptr: the dead address
    Broken broken;
    const char *message; // part of the error's message
};

const Row kRows[] = {
    {"server down", nullptr, Broken::Nothing, "Could not connect to"},
    {"HTTP 500", "/500", Broken::Nothing, "form"},
    {"slow page", "/slow", Broken::Nothing, "form"},
    {"page without the expected form", "/noform", Broken::Nothing, "form"},
    {"Chromium missing", "/noform", Broken::Chromium, "no-such-chromium"},
};

QString processesUsing(const QString &text)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), text});
    pgrep.waitForFinished();
    return QString::fromLocal8Bit(pgrep.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(PublisherFaults, EveryRowEndsInAClearBrowserError)
{
    FaultServer faults;
    DeadAddress dead;
    TempFolder folder;
    // Browser profiles go below a folder of this test's own, so that the check for a
    // browser left running sees this test's browsers only.
    TempFolder tmp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    const int baseline = settledOpenFileCount(openFileCount());

    for (const Publisher &publisher : kPublishers) {
        for (const Row &row : kRows) {
            SCOPED_TRACE(std::string(publisher.name) + ": " + row.fault);
            const QString at = row.path ? faults.url(QString::fromLatin1(row.path)) : dead.url(QString());
            Environment env(testSettings(folder.path()));
            env.settings.seesaaAccount = at;
            env.settings.seesaaBlog = at;
            if (row.broken == Broken::Chromium)
                env.settings.chromiumPath = folder.file(QStringLiteral("no-such-chromium"));
            PostRequest request{QStringLiteral("user"), QStringLiteral("pass"), QStringLiteral("blog"),
                                at + QStringLiteral("/login"), QStringLiteral("News"), QStringLiteral("Title"),
                                QStringLiteral("<![CDATA[body]]>")};
            QElapsedTimer clock;
            clock.start();
            const BrowserError e = errorOf<BrowserError>([&] { publisher.publish(request, env); });
            EXPECT_TRUE(e.message().contains(QLatin1String(row.message))) << e.message().toStdString();
            EXPECT_GT(e.message().size(), 20) << e.message().toStdString();
            EXPECT_LT(clock.elapsed(), 30000);
            EXPECT_TRUE(processesUsing(tmp.path() + QStringLiteral("/vellumar-browser-")).isEmpty())
                << "a browser was left running";
            WaitForBackgroundWork(); // the profile folder is removed there
            EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).filter(QStringLiteral("vellumar-browser-")).isEmpty())
                << "a browser profile was left behind: " << QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
            EXPECT_LE(settledOpenFileCount(baseline), baseline) << "a file descriptor was left open";
        }
    }
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}
