#include "app/CommandLine.h"

#include "app/AutoPostCommand.h"
#include "app/CommandLineHelp.h"
#include "app/ProgramStart.h"
#include "compose/ScheduleText.h"
#include "platform/Errors.h"
#include "platform/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace vellumar {
namespace {


constexpr int usageError = 2;

} // namespace

bool hasCommandLine(int argc, char **) { return argc > 1; }

namespace {

// The command line's options, added to a parser in the language installed when it is
// made (the help text is worded then). all() lists them in the order of the help.
struct CommandLineOptions {
    QCommandLineOption file{QStringLiteral("file"),
                            QCoreApplication::translate("CommandLine", "The rows file (default: wp.csv in the working folder)."),
                            QCoreApplication::translate("CommandLine", "PATH")};
    QCommandLineOption rows{QStringLiteral("rows"),
                            QCoreApplication::translate("CommandLine", "Only these rows, numbered from 1, e.g. 1,3,5-7."),
                            QCoreApplication::translate("CommandLine", "LIST")};
    QCommandLineOption again{QStringLiteral("again"),
                             QCoreApplication::translate("CommandLine", "Post rows that the journal holds as published or as uncertain (maybe posted).")};
    QCommandLineOption dryRun{QStringLiteral("dry-run"),
                              QCoreApplication::translate("CommandLine", "Compose each row and print it to stdout; post nothing.")};
    QCommandLineOption interval{QStringLiteral("interval"),
                                QCoreApplication::translate("CommandLine", "Seconds to wait between two rows (default: autopost/interval_s)."),
                                QCoreApplication::translate("CommandLine", "SECONDS")};
    QCommandLineOption schedule{QStringLiteral("schedule"),
                                QCoreApplication::translate("CommandLine", "WordPress rows as scheduled posts, the first at START (local time: 2027-01-05T07:00 or \"tomorrow 07:00\")."),
                                QCoreApplication::translate("CommandLine", "START")};
    QCommandLineOption every{QStringLiteral("every"),
                             QCoreApplication::translate("CommandLine", "The time between two scheduled rows: 1d, 12h, 90m (default: 1d)."),
                             QCoreApplication::translate("CommandLine", "DURATION")};
    QCommandLineOption status{QStringLiteral("status"),
                              QCoreApplication::translate("CommandLine", "publish (the default) or draft: save every WordPress row as a draft."),
                              QCoreApplication::translate("CommandLine", "STATUS")};
    QCommandLineOption tags{QStringLiteral("tags"),
                            QCoreApplication::translate("CommandLine", "Tags for every WordPress row, separated by commas."),
                            QCoreApplication::translate("CommandLine", "LIST")};

    QList<QCommandLineOption> all() const { return {file, rows, again, dryRun, interval, schedule, every, status, tags}; }

    explicit CommandLineOptions(QCommandLineParser &parser)
    {
        // The help and version options are parsed by Qt but worded by CommandLineHelp.
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions(all());
        parser.addPositionalArgument(QStringLiteral("command"), QString(), QStringLiteral("[autopost]"));
    }
};

CommandLineHelp help(const CommandLineOptions &options)
{
    return CommandLineHelp(QStringLiteral("vellumar"), QStringLiteral("autopost"), options.all());
}

int badUsage(const CommandLineHelp &help, const QString &problem)
{
    std::fprintf(stderr, "vellumar: %s\n%s\n%s\n", qPrintable(problem), qPrintable(help.usageLine()),
                 qPrintable(QCoreApplication::translate("CommandLine", "Run \"vellumar --help\" for the options.")));
    return usageError;
}

// Every form of the help option: -h, --help and --help-all.
bool asksForHelp(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
}

// --schedule, --every, --status and --tags. Throws InputError naming what cannot be read.
void readPostOptions(const QCommandLineParser &parser, const CommandLineOptions &o, AutoPostOptions &options)
{
    const QString status = parser.value(o.status);
    if (!status.isEmpty() && status != QLatin1String("publish") && status != QLatin1String("draft"))
        throw InputError(QCoreApplication::translate("CommandLine", "--status takes publish or draft, not \"%1\".").arg(status));
    if (status == QLatin1String("draft"))
        options.post.status = PostStatus::Draft;
    if (parser.isSet(o.every) && !parser.isSet(o.schedule))
        throw InputError(QCoreApplication::translate("CommandLine", "--every needs --schedule START."));
    if (parser.isSet(o.schedule)) {
        if (options.post.status == PostStatus::Draft)
            throw InputError(QCoreApplication::translate("CommandLine", "--schedule and --status draft do not go together: a scheduled post is published on time."));
        options.post.status = PostStatus::Scheduled;
        options.post.scheduledAt = parseScheduleStart(parser.value(o.schedule));
        options.everySeconds = parser.isSet(o.every) ? parseDuration(parser.value(o.every)) : 86400;
    }
    options.post.tags = splitTagList(parser.value(o.tags));
}

} // namespace

int runCommandLine(int argc, char **argv, const QString &settingsFile)
{
    QCoreApplication app(argc, argv);
    // Help and the version come first and read no settings, so that they work whatever
    // the settings file holds.
    startProgramWithoutSettings(QStringLiteral("vellumar"));
    {
        QCommandLineParser parser;
        const CommandLineOptions options(parser);
        if (parser.parse(QCoreApplication::arguments()) && asksForHelp(parser)) {
            std::fputs(qPrintable(help(options).text()), stdout);
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("vellumar %s\n", qPrintable(QCoreApplication::applicationVersion()));
            return 0;
        }
    }

    Settings settings;
    try {
        settings = startProgram(QStringLiteral("vellumar"), settingsFile);
    } catch (const Error &e) {
        std::fprintf(stderr, "vellumar: %s\n", qPrintable(e.text()));
        return 1;
    }
    // Parsed again in the configured language, so that the usage messages are worded in it.
    QCommandLineParser parser;
    const CommandLineOptions o(parser);
    const CommandLineHelp usage = help(o);
    if (!parser.parse(QCoreApplication::arguments()))
        return badUsage(usage, usage.parseError(parser, QCoreApplication::arguments()));
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return badUsage(usage, QCoreApplication::translate("CommandLine", "Options are only taken by a command; start the windows without arguments."));
    if (positional.first() != QLatin1String("autopost"))
        return badUsage(usage, QCoreApplication::translate("CommandLine", "Unknown command \"%1\".").arg(positional.first()));
    if (positional.size() > 1)
        return badUsage(usage, QCoreApplication::translate("CommandLine", "Unexpected argument \"%1\".").arg(positional.at(1)));

    AutoPostOptions options;
    options.file = parser.value(o.file);
    options.fileCanBeNamed = true;
    options.again = parser.isSet(o.again);
    options.dryRun = parser.isSet(o.dryRun);
    if (parser.isSet(o.rows)) {
        try {
            options.rows = parseRowList(parser.value(o.rows));
        } catch (const Error &e) {
            return badUsage(usage, e.message());
        }
    }
    if (parser.isSet(o.interval)) {
        // The same range as autopost/interval_s.
        const SettingRange range = *settingRange(u"autopost/interval_s");
        bool ok = false;
        const qint64 seconds = parser.value(o.interval).trimmed().toLongLong(&ok);
        if (!ok || seconds < range.minimum || seconds > range.maximum)
            return badUsage(usage, QCoreApplication::translate("CommandLine", "--interval takes a number of seconds from %1 to %2, not \"%3\".")
                                .arg(range.minimum)
                                .arg(range.maximum)
                                .arg(parser.value(o.interval)));
        options.intervalSeconds = static_cast<int>(seconds);
    }
    try {
        readPostOptions(parser, o, options);
    } catch (const Error &e) {
        return badUsage(usage, e.message());
    }
    return runAutoPostCommand(options, parser.isSet(o.file), settings);
}

} // namespace vellumar
