#pragma once

#include "update/UpdateWorkflow.h"

#include <QString>
#include <QStringList>

// Where the database is found and where an update writes, for both layouts: the portable one
// (program and "Vantori.mdb" in one folder) and the installed one (the program in a bin folder, the
// database in a system data folder, a per-user copy once the user has updated it).
namespace app {

// The folders searched for "Vantori.mdb", in order.
struct DatabaseSearch {
    QString programFolder;     // the portable layout
    QString userFolder;        // per-user data folder; gets updates of a database it cannot write
    QStringList systemFolders; // ".../share/vantoris" of every system data folder
};

// This program's search: its own folder, then QStandardPaths' per-user application data folder,
// then "vantoris" in each generic data folder. Needs the application object and its names.
DatabaseSearch databaseSearch();

// Every place "Vantori.mdb" may be, in the order of the search.
QStringList databaseCandidates(const DatabaseSearch& search);

// The first candidate that is an existing file; an empty text when there is none.
QString locateDatabase(const DatabaseSearch& search);

// The database start-up opens: the located one, or "Vantori.mdb" beside the program when none
// exists (the start-up check then reports it as it always has).
QString startupDatabase(const DatabaseSearch& search);

// True when files can be created in `folder`: tried, since permission bits do not tell about
// read-only mounts or access lists.
bool folderIsWritable(const QString& folder);

// Where an update of `database` writes. Beside it when that folder is writable, and always for the
// portable layout, which stays as it was (the log in the current folder). A database the user cannot
// write is replaced by a new one in the per-user folder (created here), with its backups and log:
// that folder comes before the system folders in the search, so the new database is used from then
// on.
update::UpdateFiles updateFiles(const QString& database, const DatabaseSearch& search,
                                bool (*isWritable)(const QString&) = folderIsWritable);

} // namespace app
