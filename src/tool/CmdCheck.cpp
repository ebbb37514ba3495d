#include "tool/Commands.h"

#include "db/DatabaseChecks.h"

#include <QDir>
#include <QTextStream>

namespace tool {

// check DATABASE: exit 0 when the file is a usable database of this program and SQLite's integrity
// check finds every page sound and every index in agreement with its table, 1 when it is not (a
// damaged file with the check's first lines).
int runCheck(const QStringList& args)
{
    if (args.size() != 1 || args.at(0).startsWith(QLatin1Char('-'))) {
        QTextStream(stderr) << "usage: vantoris-tool check DATABASE\n";
        return usageError;
    }
    const QString& path = args.at(0);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    QString reason;
    if (!db::checkDatabase(path, &reason)) {
        out << QDir::toNativeSeparators(path) << ": not a usable database\n";
        out.flush();
        QTextStream(stderr) << "vantoris-tool check: " << terminalText(reason) << "\n";
        return 1;
    }
    const QStringList problems = db::integrityProblems(path, db::Connection::IntegrityCheck::Full);
    if (!problems.isEmpty()) {
        out << QDir::toNativeSeparators(path) << ": damaged database\n";
        for (const QString& line : problems)
            out << "  " << terminalText(line) << "\n";
        return 1;
    }
    out << QDir::toNativeSeparators(path) << ": usable database\n";
    return 0;
}

} // namespace tool
