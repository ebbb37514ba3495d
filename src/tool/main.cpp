#include "tool/Commands.h"

#include "common/CommandLine.h"
#include "db/Connection.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList&);
};

const Command commands[] = {
    {"create", "create DATABASE DATAFILE [--yes] [--allow-empty]", tool::runCreate},
    {"check", "check DATABASE [--hazards]", tool::runCheck},
    {"search",
     "search DATABASE [--language N] [--name TEXT] [--un TEXT] [--label TEXT] [--hin TEXT] [--tavc TEXT] [--all]",
     tool::runSearch},
    {"find", "find DATABASE TEXT [--language N] [--limit N]", tool::runFind},
    {"card", "card DATABASE (--id N | --tavc CODE) [--language N] [--format text|html|rtf]", tool::runCard},
    {"print", "print DATABASE --choice N [--order N] [--language N] [criteria as in search] --pdf OUT.pdf",
     tool::runPrint},
    {"update",
     "update (DATAFILE | --from ADDRESS) [--folder DIR] [--yes] [--accept-warnings] [--dry-run] [--key KEY]...\n"
     "  vantoris-tool update --check [--from ADDRESS] [--folder DIR]",
     tool::runUpdate},
    {"verify", "verify DATAFILE [--key KEY]...", tool::runVerify},
    {"diff", "diff OLD NEW [--language N] [--format text|tsv|json]", tool::runDiff},
    {"validate", "validate DATAFILE [--strict]", tool::runValidate},
    {"locate", "locate", tool::runLocate},
    {"hin", "hin CODE [--lang en|de|fr]", tool::runHin},
    {"picture",
     "picture (--label CODE | --plate HIN/UN | --id N --database DB [--lang en|de|fr]) --png OUT [--size PX]",
     tool::runPicture},
};

QString usageText()
{
    QString text = QStringLiteral("usage: vantoris-tool COMMAND ...\n");
    for (const Command& c : commands)
        text += QStringLiteral("  vantoris-tool ") + QLatin1String(c.usage) + QLatin1Char('\n');
    text += QStringLiteral(
        "  any command also takes --timeout SECONDS: a database query that works longer is stopped (0: no limit, the "
        "default)\n");
    return text;
}

int usage()
{
    QTextStream(stderr) << usageText();
    return tool::usageError;
}

QString helpText()
{
    return usageText()
        + QStringLiteral("  vantoris-tool --help | --version\n\n"
                         "Databases, searches, cards, printouts and updates of Olmar Vantoris Offline, without a "
                         "display.\nExit codes: 0 success, 1 failure, 2 usage error (hin: 3 for a meaning composed from the digits). "
                         "See vantoris-tool(1).\n");
}

// Only the tool's own messages reach the terminal: the window system's notes on the display it
// does not use (a missing runtime folder, fonts) are not for its users. Set QT_LOGGING_RULES to
// see them.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << text << "\n";
}

// Takes "--timeout SECONDS" out of `args` (before or after the command) and sets the time limit
// of every database connection the command opens. False when the value is not a number of seconds.
bool takeTimeout(QStringList& args)
{
    const QString name = QStringLiteral("--timeout");
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i).startsWith(name + QLatin1Char('='))) {
            const QString value = args.at(i).mid(name.size() + 1);
            args[i] = name;
            args.insert(i + 1, value);
        }
    }
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    bool ok = false;
    const double seconds = args.at(at + 1).toDouble(&ok);
    // Up to a day; a larger bound is no bound for a query.
    if (!ok || !(seconds >= 0) || seconds > 86400)
        return false;
    args.remove(at, 2);
    db::Connection::setDefaultQueryTimeLimit(seconds > 0 ? qMax(1, qRound(seconds * 1000)) : 0);
    return args.indexOf(name) < 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Only as the first argument: a command's own options follow its name.
    if (argc >= 2) {
        if (const auto answered = common::answerHelpOrVersion(common::argumentList(2, argv),
                                                           QStringLiteral("vantoris-tool"), helpText()))
            return *answered;
    }
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qInstallMessageHandler(quietQtMessages);
    // The tool works without a display: cards and printouts are laid out off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Quenderly"));
    QGuiApplication::setApplicationName(QStringLiteral("Vantoris"));

    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    if (!takeTimeout(args)) {
        QTextStream(stderr) << "vantoris-tool: --timeout takes a number of seconds from 0 to 86400, once\n";
        return usage();
    }
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Command& c : commands) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    return usage();
}
