#pragma once

#include <QString>

namespace db {

// True when the database layer can open a connection and prepare a statement.
bool checkDataAccess();

// True when `path` names an existing database file of this program: the four probe selects run.
// Never creates or changes a file.
bool checkDatabase(const QString& path);

// The full path of `fileName` in the folder of the program's executable.
QString pathBesideProgram(const QString& fileName);

// The database file name beside the program.
inline QString databaseFileName() { return QStringLiteral("Vantori.mdb"); }

} // namespace db
