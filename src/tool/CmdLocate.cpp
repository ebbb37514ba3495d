#include "tool/Commands.h"

#include "update/DatabaseLocation.h"

#include <QTextStream>

namespace tool {

// locate: prints the database the program would open at start-up, exit 0; exit 1 with the places
// searched when there is none.
int runLocate(const QStringList& args)
{
    QTextStream err(stderr);
    if (!args.isEmpty()) {
        err << "usage: vantoris-tool locate\n";
        return usageError;
    }
    const app::DatabaseSearch search = app::databaseSearch();
    const QString found = app::locateDatabase(search);
    if (found.isEmpty()) {
        err << "vantoris-tool locate: no database found; looked for:\n";
        for (const QString& candidate : app::databaseCandidates(search))
            err << "  " << candidate << "\n";
        return 1;
    }
    QTextStream(stdout) << found << "\n";
    return 0;
}

} // namespace tool
