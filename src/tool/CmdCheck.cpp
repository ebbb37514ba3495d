#include "tool/Commands.h"

#include "db/DatabaseChecks.h"

#include <QDir>
#include <QTextStream>

namespace tool {

// check DATABASE: exit 0 when the file is a usable database of this program, 1 when it is not.
int runCheck(const QStringList& args)
{
    if (args.size() != 1 || args.at(0).startsWith(QLatin1Char('-'))) {
        QTextStream(stderr) << "usage: vantoris-tool check DATABASE\n";
        return usageError;
    }
    const QString& path = args.at(0);
    QString reason;
    const bool usable = db::checkDatabase(path, &reason);
    QTextStream(stdout) << QDir::toNativeSeparators(path) << (usable ? ": usable database\n" : ": not a usable database\n");
    if (!usable)
        QTextStream(stderr) << "vantoris-tool check: " << reason << "\n";
    return usable ? 0 : 1;
}

} // namespace tool
