#pragma once
// The command line's help, usage line and parse errors, worded in the installed language
// (Qt's own option texts are English only). Columns are aligned by display width: a
// full-width character (漢字, かな, full-width forms) takes two columns of a terminal.
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace vellumar {

// The columns text takes on a terminal: two for East Asian wide and full-width characters,
// none for combining marks, one for the rest.
int displayWidth(const QString &text);

class CommandLineHelp {
public:
    // program: the name shown ("vellumar"); command: the one command; options: the
    // command's options, in the order of the help.
    CommandLineHelp(QString program, QString command, QList<QCommandLineOption> options);

    // "使い方: vellumar [autopost [--file パス] ...]", each value named as in text().
    QString usageLine() const;
    // The whole help: usage line, description, the commands, the options (with -h and -v).
    QString text() const;
    // The reason QCommandLineParser::parse() failed on arguments, in 「」 style.
    QString parseError(const QCommandLineParser &parser, const QStringList &arguments) const;

private:
    QString m_program;
    QString m_command;
    QList<QCommandLineOption> m_options;
};

} // namespace vellumar
