#include "app/CommandLine.h"

#include "app/AutoPostCommand.h"
#include "app/ProgramStart.h"
#include "compose/ScheduleText.h"
#include "platform/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace vellumar {
namespace {


constexpr int usageError = 2;

QString usageLine()
{
    return QCoreApplication::translate("CommandLine", "Usage: vellumar [autopost [--file PATH] [--rows LIST] [--again] [--dry-run] [--interval SECONDS] "
                                                      "[--schedule START [--every DURATION] | --status draft] [--tags LIST]]");
}

int badUsage(const QString &problem)
{
    std::fprintf(stderr, "vellumar: %s\n%s\n%s\n", qPrintable(problem), qPrintable(usageLine()),
                 qPrintable(QCoreApplication::translate("CommandLine", "Run \"vellumar --help\" for the options.")));
    return usageError;
}

// --schedule, --every, --status and --tags. Throws InputError naming what cannot be read.
void readPostOptions(const QCommandLineParser &parser, AutoPostOptions &options)
{
    const QString status = parser.value(QStringLiteral("status"));
    if (!status.isEmpty() && status != QLatin1String("publish") && status != QLatin1String("draft"))
        throw InputError(QCoreApplication::translate("CommandLine", "--status takes publish or draft, not \"%1\".").arg(status));
    if (status == QLatin1String("draft"))
        options.post.status = PostStatus::Draft;
    if (parser.isSet(QStringLiteral("every")) && !parser.isSet(QStringLiteral("schedule")))
        throw InputError(QCoreApplication::translate("CommandLine", "--every needs --schedule START."));
    if (parser.isSet(QStringLiteral("schedule"))) {
        if (options.post.status == PostStatus::Draft)
            throw InputError(QCoreApplication::translate("CommandLine", "--schedule and --status draft do not go together: a scheduled post is published on time."));
        options.post.status = PostStatus::Scheduled;
        options.post.scheduledAt = parseScheduleStart(parser.value(QStringLiteral("schedule")));
        options.everySeconds = parser.isSet(QStringLiteral("every")) ? parseDuration(parser.value(QStringLiteral("every"))) : 86400;
    }
    options.post.tags = splitTagList(parser.value(QStringLiteral("tags")));
}

} // namespace

bool hasCommandLine(int argc, char **) { return argc > 1; }

int runCommandLine(int argc, char **argv, const Settings &settings)
{
    QCoreApplication app(argc, argv);
    startProgram(QStringLiteral("vellumar"), settings);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Vellumar, a desktop blogging tool. Without arguments it opens its launcher window.\n\n"
           "Commands:\n"
           "  autopost   publish the saved field sets of wp.csv one after another, without a window"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption file(QStringLiteral("file"),
                                  QCoreApplication::translate("CommandLine", "The rows file (default: wp.csv in the working folder)."), QCoreApplication::translate("CommandLine", "PATH"));
    const QCommandLineOption rows(QStringLiteral("rows"), QCoreApplication::translate("CommandLine", "Only these rows, numbered from 1, e.g. 1,3,5-7."),
                                  QCoreApplication::translate("CommandLine", "LIST"));
    const QCommandLineOption again(QStringLiteral("again"), QCoreApplication::translate("CommandLine", "Post rows that the journal holds as published."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QCoreApplication::translate("CommandLine", "Compose each row and print it to stdout; post nothing."));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QCoreApplication::translate("CommandLine", "Seconds to wait between two rows (default: autopost/interval_s)."),
                                      QCoreApplication::translate("CommandLine", "SECONDS"));
    const QCommandLineOption schedule(QStringLiteral("schedule"),
                                      QCoreApplication::translate("CommandLine", "WordPress rows as scheduled posts, the first at START (local time: 2027-01-05T07:00 or \"tomorrow 07:00\")."),
                                      QCoreApplication::translate("CommandLine", "START"));
    const QCommandLineOption every(QStringLiteral("every"),
                                   QCoreApplication::translate("CommandLine", "The time between two scheduled rows: 1d, 12h, 90m (default: 1d)."),
                                   QCoreApplication::translate("CommandLine", "DURATION"));
    const QCommandLineOption status(QStringLiteral("status"),
                                    QCoreApplication::translate("CommandLine", "publish (the default) or draft: save every WordPress row as a draft."),
                                    QCoreApplication::translate("CommandLine", "STATUS"));
    const QCommandLineOption tags(QStringLiteral("tags"), QCoreApplication::translate("CommandLine", "Tags for every WordPress row, separated by commas."),
                                  QCoreApplication::translate("CommandLine", "LIST"));
    parser.addOptions({file, rows, again, dryRun, interval, schedule, every, status, tags});
    parser.addPositionalArgument(QStringLiteral("command"), QCoreApplication::translate("CommandLine", "autopost, or nothing for the windows."),
                                 QStringLiteral("[autopost]"));

    if (!parser.parse(QCoreApplication::arguments()))
        return badUsage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("vellumar %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return badUsage(QCoreApplication::translate("CommandLine", "Options are only taken by a command; start the windows without arguments."));
    if (positional.first() != QLatin1String("autopost"))
        return badUsage(QCoreApplication::translate("CommandLine", "Unknown command \"%1\".").arg(positional.first()));
    if (positional.size() > 1)
        return badUsage(QCoreApplication::translate("CommandLine", "Unexpected argument \"%1\".").arg(positional.at(1)));

    AutoPostOptions options;
    options.file = parser.value(file);
    options.again = parser.isSet(again);
    options.dryRun = parser.isSet(dryRun);
    if (parser.isSet(rows)) {
        try {
            options.rows = parseRowList(parser.value(rows));
        } catch (const Error &e) {
            return badUsage(e.message());
        }
    }
    if (parser.isSet(interval)) {
        bool ok = false;
        options.intervalSeconds = parser.value(interval).toInt(&ok);
        if (!ok || options.intervalSeconds < 0 || options.intervalSeconds > 24 * 3600)
            return badUsage(QCoreApplication::translate("CommandLine", "--interval takes a number of seconds from 0 to 86400, not \"%1\".")
                                .arg(parser.value(interval)));
    }
    try {
        readPostOptions(parser, options);
    } catch (const Error &e) {
        return badUsage(e.message());
    }
    return runAutoPostCommand(options, parser.isSet(file), settings);
}

} // namespace vellumar
