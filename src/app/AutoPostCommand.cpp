#include "app/AutoPostCommand.h"

#include "app/ProgramStart.h"
#include "app/ServiceWiring.h"
#include "compose/BuiltInIds.h"
#include "platform/DesktopKeyring.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "platform/PasswordProtection.h"
#include "platform/RunControl.h"
#include "platform/SecretSettings.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/WebAddress.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace vellumar {
namespace {


constexpr int exitFailed = 1;
constexpr int exitStopped = 130;

std::atomic_int g_signals{0};
static_assert(std::atomic_int::is_always_lock_free && std::atomic_bool::is_always_lock_free);

// Signal-safe: two lock-free atomic stores. The run notices the stop at its next wait; a
// second signal ends the program at once.
extern "C" void onStopSignal(int)
{
    if (g_signals.fetch_add(1) > 0)
        ::_exit(exitStopped);
    RunControl::requestStop();
}

void installStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void printError(const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

// A message of several lines, each after the first indented under its row.
QString indented(const QString &text)
{
    QString out = text.trimmed();
    out.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    return out;
}

QString stateLine(const AutoPostRow &row)
{
    switch (row.state) {
    case RowState::Running:
        return row.detail.isEmpty() ? QCoreApplication::translate("AutoPostCommand", "started \"%1\"").arg(row.title) : row.detail;
    case RowState::Published: {
        const QString published = row.scheduledAt.isValid()
            ? QCoreApplication::translate("AutoPostCommand", "scheduled for %1 (post id %2)")
                  .arg(row.scheduledAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), row.postId)
            : row.postId.isEmpty()
            ? QCoreApplication::translate("AutoPostCommand", "published")
            : QCoreApplication::translate("AutoPostCommand", "published (post id %1)").arg(row.postId);
        // What the publisher noted (no category was set) goes with it.
        return row.detail.isEmpty() ? published : published + QStringLiteral(": ") + indented(row.detail);
    }
    case RowState::Uncertain:
        return QCoreApplication::translate("AutoPostCommand", "may have been posted: %1").arg(indented(row.detail));
    case RowState::Composed: return QCoreApplication::translate("AutoPostCommand", "composed (dry run: nothing was posted)");
    case RowState::Skipped: return QCoreApplication::translate("AutoPostCommand", "skipped: %1").arg(row.detail);
    case RowState::Failed: return QCoreApplication::translate("AutoPostCommand", "failed: %1").arg(indented(row.detail));
    case RowState::Stopped:
        return row.detail.isEmpty() ? QCoreApplication::translate("AutoPostCommand", "stopped")
                                    : QCoreApplication::translate("AutoPostCommand", "stopped: %1").arg(indented(row.detail));
    case RowState::Waiting: break;
    }
    return QString();
}

// "row 7 (2/5) JUGEM: ...": the row's number in the file, then which of the chosen rows it
// is (the step texts of the publishers may already name their service).
QString progressLine(int index, int total, const AutoPostRow &row)
{
    const QString text = stateLine(row);
    const QString head = QCoreApplication::translate("AutoPostCommand", "row %1 (%2/%3)").arg(row.number).arg(index + 1).arg(total);
    if (row.service.isEmpty() || text.startsWith(row.service + QLatin1Char(':')))
        return head + QLatin1Char(' ') + text;
    return head + QLatin1Char(' ') + row.service + QStringLiteral(": ") + text;
}

void printArticle(const AutoPostRow &row, const PostRequest &article)
{
    const QString text = QCoreApplication::translate("AutoPostCommand", "== row %1\nservice: %2\nurl: %3\ntitle: %4\ncategory: %5\nbody:\n%6\n\n")
                             .arg(row.number)
                             .arg(row.service, withoutUserInfo(article.endpointUrl), article.title, article.category, article.body);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// Where the secrets come from: the keyring, waited for at most this long (an unlock prompt
// that nobody answers must not hold a cron run), else the key file and the settings file.
constexpr int keyringTimeoutMs = 10000;

// Prints the run's summary and its failed and uncertain rows; returns the exit status.
int reportSummary(const AutoPostSummary &summary, bool dryRun)
{
    const int notDone = int(summary.rows.size()) - summary.published - summary.composed - summary.skipped
        - summary.failed - summary.uncertain;
    if (dryRun)
        printError(QCoreApplication::translate("AutoPostCommand", "dry run: composed %1, failed %2; nothing was posted").arg(summary.composed).arg(summary.failed));
    else
        printError(QCoreApplication::translate("AutoPostCommand", "published %1, skipped %2, failed %3").arg(summary.published).arg(summary.skipped)
                       .arg(summary.failed)
                   + (summary.uncertain > 0
                          ? QCoreApplication::translate("AutoPostCommand", ", may have been posted %1 (look at the blog)")
                                .arg(summary.uncertain)
                          : QString()));
    for (const AutoPostRow &row : std::as_const(summary.rows)) {
        if (row.state == RowState::Failed || row.state == RowState::Uncertain)
            printError(QCoreApplication::translate("AutoPostCommand", "row %1 (%2): %3").arg(row.number).arg(row.service, indented(row.detail)));
    }
    if (summary.stopped)
        printError(QCoreApplication::translate("AutoPostCommand", "Stopped: %1 row(s) were not posted; start the run again to post them.").arg(notDone));
    if (summary.stopped || g_signals > 0)
        return exitStopped;
    // A row that may have been posted needs the user as a failed one does.
    return summary.failed > 0 || summary.uncertain > 0 ? exitFailed : 0;
}

} // namespace

int runAutoPostCommand(const AutoPostOptions &given, bool fileGiven, Settings settings)
{
    SetProgramKeyringTimeout(keyringTimeoutMs);
    const std::shared_ptr<SecretStore> keyring = ProgramKeyring();
    const PasswordProtection protection(PasswordProtection::defaultKeyFilePath(), keyring);
    QString why;
    try {
        // A key left in the key file moves into the keyring; the API secrets the settings
        // file lacks come from there.
        why = protection.settleKey();
        QString secretsWhy;
        settings = LoadSettingsWithSecrets(keyring.get(), Settings::defaultFilePath(), &secretsWhy);
        if (why.isEmpty())
            why = secretsWhy;
        if (why.isEmpty()) {
            const SecretStore::Lookup probe = keyring->read(PasswordProtection::keyringEntryName());
            if (probe.outcome == SecretStore::Outcome::Unreachable)
                why = probe.problem;
        }
    } catch (const Error &e) {
        printError(e.text());
        return exitFailed;
    } catch (const RunStopped &) {
        printError(QCoreApplication::translate("AutoPostCommand", "Auto-posting was stopped."));
        return exitStopped;
    }
    if (!why.isEmpty())
        printError(QCoreApplication::translate("AutoPostCommand", "note: %1")
                       .arg(SecretPlacesNotice(why, protection, Settings::defaultFilePath())));
    const QString builtInIds =
        TakeNoticeOnce(BuiltInIdNotice(settings.autopostAmazon, QString(), settings.autopostRakuten, QString(), settings));
    if (!builtInIds.isEmpty())
        printError(QCoreApplication::translate("AutoPostCommand", "warning: %1").arg(builtInIds));

    try {
        const QString warning = prepareRun(settings);
        if (!warning.isEmpty())
            printError(QCoreApplication::translate("AutoPostCommand", "warning: %1").arg(warning));
    } catch (const FileError &e) {
        printError(e.text());
        return exitFailed;
    }
    settings.headless = Settings::Headless::Always; // no window: the publishers' browsers too
    const Environment env(settings);
    AutoPostOptions options = given;
    if (!fileGiven)
        options.file = env.folder.filePath(QStringLiteral("\\wp.csv"));

    RunControl::clearStop();
    installStopSignals();

    int total = 0;
    AutoPostListener listener;
    listener.rowsChosen = [&total](const QList<AutoPostRow> &rows) { total = int(rows.size()); };
    listener.rowChanged = [&total](int index, const AutoPostRow &row) {
        std::fprintf(stderr, "%s\n", progressLine(index, total, row).toLocal8Bit().constData());
    };
    listener.warning = [](const QString &message) { printError(QCoreApplication::translate("AutoPostCommand", "warning: %1").arg(message)); };
    listener.composed = printArticle;

    AutoPostSummary summary;
    try {
        summary = RunAutoPost(options, env, makeComposerServices, listener, protection);
    } catch (const Error &e) {
        printError(e.text());
        return g_signals > 0 ? exitStopped : exitFailed;
    } catch (const RunStopped &) {
        printError(QCoreApplication::translate("AutoPostCommand", "Auto-posting was stopped."));
        return exitStopped;
    }

    return reportSummary(summary, options.dryRun);
}

} // namespace vellumar
