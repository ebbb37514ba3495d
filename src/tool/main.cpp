#include "tool/Commands.h"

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
    {"create", "create DATABASE DATAFILE [--yes]", tool::runCreate},
    {"check", "check DATABASE", tool::runCheck},
    {"search",
     "search DATABASE [--language N] [--name TEXT] [--un TEXT] [--label TEXT] [--hin TEXT] [--tavc TEXT] [--all]",
     tool::runSearch},
    {"card", "card DATABASE (--id N | --tavc CODE) [--language N] [--format text|html|rtf]", tool::runCard},
    {"print", "print DATABASE --choice N [--order N] [--language N] [criteria as in search] --pdf OUT.pdf",
     tool::runPrint},
    {"update", "update DATAFILE [--folder DIR] [--yes]", tool::runUpdate},
};

int usage()
{
    QTextStream err(stderr);
    err << "usage: vantoris-tool COMMAND ...\n";
    for (const Command& c : commands)
        err << "  vantoris-tool " << c.usage << "\n";
    return tool::usageError;
}

} // namespace

int main(int argc, char* argv[])
{
    // The tool works without a display: cards and printouts are laid out off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Quenderly"));
    QGuiApplication::setApplicationName(QStringLiteral("Vantoris"));

    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Command& c : commands) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    return usage();
}
