#include "app/CommandLine.h"

#include "app/AutoPostCommand.h"
#include "app/ProgramStart.h"
#include "platform/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace vellumar {
namespace {


constexpr int usageError = 2;

QString usageLine()
{
    return QCoreApplication::translate("CommandLine", "Usage: vellumar [autopost [--file PATH] [--rows LIST] [--again] [--dry-run] [--interval SECONDS]]");
}

int badUsage(const QString &problem)
{
    std::fprintf(stderr, "vellumar: %s\n%s\n%s\n", qPrintable(problem), qPrintable(usageLine()),
                 qPrintable(QCoreApplication::translate("CommandLine", "Run \"vellumar --help\" for the options.")));
    return usageError;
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
    const QCommandLineOption again(QStringLiteral("again"), QCoreApplication::translate("CommandLine", "Post rows that the journal holds as published or as uncertain (maybe posted)."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QCoreApplication::translate("CommandLine", "Compose each row and print it to stdout; post nothing."));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QCoreApplication::translate("CommandLine", "Seconds to wait between two rows (default: autopost/interval_s)."),
                                      QCoreApplication::translate("CommandLine", "SECONDS"));
    parser.addOptions({file, rows, again, dryRun, interval});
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
    return runAutoPostCommand(options, parser.isSet(file), settings);
}

} // namespace vellumar
