#include "app/CommandLineHelp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <utility>

namespace vellumar {
namespace {

bool isWide(char32_t c)
{
    // East Asian Wide and Fullwidth ranges (Unicode UAX #11), without the half-width forms.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
        || (c >= 0x20000 && c <= 0x3FFFD);
}

// "--file <パス>", "-h, --help".
QString optionColumn(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString column = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        column += QStringLiteral(" <") + option.valueName() + QLatin1Char('>');
    return column;
}

QString padded(const QString &text, int width)
{
    return text + QString(qMax(0, width - displayWidth(text)), QLatin1Char(' '));
}

// Lines of "  left  right", the right column starting at one place for all.
QString table(const QList<std::pair<QString, QString>> &rows)
{
    int width = 0;
    for (const auto &row : rows)
        width = qMax(width, displayWidth(row.first));
    QString out;
    for (const auto &row : rows)
        out += QStringLiteral("  ") + padded(row.first, width) + QStringLiteral("  ") + row.second + QLatin1Char('\n');
    return out;
}

const QCommandLineOption *findOption(const QList<QCommandLineOption> &options, const QString &name)
{
    for (const QCommandLineOption &option : options)
        if (option.names().contains(name))
            return &option;
    return nullptr;
}

} // namespace

int displayWidth(const QString &text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || c == 0x200B)
            continue;
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

CommandLineHelp::CommandLineHelp(QString program, QString command, QList<QCommandLineOption> options)
    : m_program(std::move(program)), m_command(std::move(command)), m_options(std::move(options))
{
}

QString CommandLineHelp::usageLine() const
{
    QStringList parts{m_command};
    for (const QCommandLineOption &option : m_options) {
        QString part = QStringLiteral("--") + option.names().constLast();
        if (!option.valueName().isEmpty())
            part += QLatin1Char(' ') + option.valueName();
        parts << QLatin1Char('[') + part + QLatin1Char(']');
    }
    return QCoreApplication::translate("CommandLine", "Usage: %1 [%2]").arg(m_program, parts.join(QLatin1Char(' ')));
}

QString CommandLineHelp::text() const
{
    QList<std::pair<QString, QString>> options{
        {QStringLiteral("-h, --help"), QCoreApplication::translate("CommandLine", "Shows this help.")},
        {QStringLiteral("-v, --version"), QCoreApplication::translate("CommandLine", "Shows the version.")},
    };
    for (const QCommandLineOption &option : m_options)
        options.append({optionColumn(option), option.description()});

    QString out = usageLine() + QStringLiteral("\n\n");
    out += QCoreApplication::translate("CommandLine", "Vellumar, a desktop blogging tool. Without arguments it opens its launcher window.") + QStringLiteral("\n\n");
    out += QCoreApplication::translate("CommandLine", "Commands:") + QLatin1Char('\n');
    out += table({{m_command, QCoreApplication::translate("CommandLine", "Publishes the saved field sets of wp.csv one after another, without a window.")}});
    out += QLatin1Char('\n') + QCoreApplication::translate("CommandLine", "Options:") + QLatin1Char('\n');
    out += table(options);
    return out;
}

QString CommandLineHelp::parseError(const QCommandLineParser &parser, const QStringList &arguments) const
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString name = unknown.first();
        return QCoreApplication::translate("CommandLine", "There is no option \"%1\".").arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--")))
            continue;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const QCommandLineOption *option = findOption(m_options, name);
        if (!option)
            continue;
        if (option->valueName().isEmpty() && equals >= 0)
            return QCoreApplication::translate("CommandLine", "The option \"--%1\" takes no value (given \"%2\").").arg(name, argument);
        if (!option->valueName().isEmpty() && equals < 0 && i + 1 == arguments.size())
            return QCoreApplication::translate("CommandLine", "The option \"--%1\" needs a value: --%1 %2.").arg(name, option->valueName());
    }
    return QCoreApplication::translate("CommandLine", "The command line cannot be read (%1).").arg(parser.errorText());
}

} // namespace vellumar
