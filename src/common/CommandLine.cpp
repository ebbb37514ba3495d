/*
 * Converts the raw arguments to text and looks among them for a help or version request. A request
 * is answered on stdout and gives exit code 0; otherwise the empty result tells the caller to
 * carry on.
 */
#include "common/CommandLine.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace common {

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString versionLine(const QString& program)
{
    return program + QLatin1Char(' ') + QStringLiteral(VANTORIS_VERSION);
}

std::optional<int> answerHelpOrVersion(const QStringList& arguments, const QString& program, const QString& help)
{
    // parse() takes the first entry for the program's name and skips it, so `arguments` must begin
    // with that name, as argumentList() delivers it.
    QCommandLineParser parser;
    // Single-dash words are the window system's options ("-platform", "-reverse"), not letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    (void)parser.parse(arguments); // unknown options are someone else's
    QTextStream out(stdout);
    // Help is tested first: with both options present, only the help text is printed.
    if (parser.isSet(helpOption)) {
        out << help;
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << versionLine(program) << "\n";
        return 0;
    }
    return std::nullopt;
}

} // namespace common
