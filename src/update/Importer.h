#pragma once

#include <QDate>
#include <QString>

namespace common {
class Prompter;
}
namespace common {
class ProgressReporter;
}

namespace db {
class Connection;
}

namespace update {

// Reads the data file `fileName` (plain or gzip) into the database of `connection`, whose tables
// the caller has emptied: the file then holds the program's schema and the rows read, and nothing
// else of what it held. The connection may be closed: it is then reopened on its path. Progress
// goes to `progress` ("Importing data, line n"); the questions and messages go to `prompter`.
// `currentDate` is the date of the database in use, which the file's date line must pass.
// True when the file was read to its end (the log is then written to `logPath`, by default
// "import.log" in the current directory); false when it could not be opened, the user stopped, the
// version is wrong or the user declined older data. The connection and the file are closed on return.
bool importDataFile(db::Connection& connection, const QString& fileName, common::ProgressReporter& progress,
                    common::Prompter& prompter, const QDate& currentDate, const QString& logPath = QString());

} // namespace update
