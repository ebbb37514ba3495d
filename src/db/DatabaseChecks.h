#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>

namespace db {

class Connection;

// True when the database layer can open a connection and prepare a statement.
bool checkDataAccess();

// True when `path` names an existing database file of this program: its tables are plain tables
// (no view or virtual table in their place), it carries no trigger, and the four probe selects run.
// Never creates or changes a file. On false, `reason` (when given) says why, for a log.
bool checkDatabase(const QString& path, QString* reason = nullptr);
// The same check on a connection already open (a database image in memory). Gives it the probe's
// time limit when it has none.
bool checkDatabase(Connection& connection, QString* reason = nullptr);

// How long the probe may work on one file, in milliseconds, when no other limit is set.
constexpr int probeTimeLimitMs = 5000;

// SQLite's check of every page of the file `path`, opened read-only (see
// Connection::integrityProblems): the empty list when it is sound, else the first problems found.
// `check`, the program's background check and the update all run the full check: only it finds an
// index that disagrees with its table, which makes a search miss a row or show a wrong one.
QStringList integrityProblems(const QString& path, Connection::IntegrityCheck kind, int maxLines = 10);
// Opens `path` read-only into `connection` with the settings of the check above (a page cache for
// a full-size database; like every connection, no memory mapping, so a file that shrinks under the
// check makes it report damage rather than end the program). False with lastError() on failure.
[[nodiscard]] bool openForIntegrityCheck(Connection& connection, const QString& path, Connection::IntegrityCheck kind);

// How a query that failed is reported: "The database could not be read: " and the reason.
QString unreadableDatabaseMessage(const QString& reason);

// The full path of `fileName` in the folder of the program's executable.
QString pathBesideProgram(const QString& fileName);

// The database file name beside the program.
inline QString databaseFileName() { return QStringLiteral("Vantori.mdb"); }

} // namespace db
