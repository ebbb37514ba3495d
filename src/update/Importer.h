#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace common {
class Prompter;
class ProgressReporter;
}

namespace db {
class Connection;
}

namespace update {

// The sections of a data file.
enum class DataSection { None, Languages, SubstanceTitles, SubstanceCardTitle, Sentences, Cards, Substances };

// One entry of the import's log: a line that was skipped, or a warning about a line that was kept.
struct ImportLogEntry {
    qint64 lineNumber = 0; // the line of the file (counted at every LF), as an editor shows it
    qint64 lineRead = 0;   // the import's own count of non-empty lines, as "import.log" gives it
    QString text;          // the line's text
    QString description;
    bool warning = false;  // true: the line was kept (a cut title)
};

// A record written whole, as the import reports it to whoever reads along (the data file check).
struct ImportedRecord {
    DataSection section = DataSection::None;
    const QStringList* fields = nullptr;
    qint64 lineNumber = 0;
    qint64 substanceId = 0; // the Substances.ID given to a #SUBSTANCES record; 0 for the others
};

struct ImportOptions {
    // Where the log goes; empty: "import.log" in the current directory.
    QString logPath;
    // False: no log file is written (a check that writes nothing).
    bool writeLog = true;
    // Each log entry as it arises.
    std::function<void(const ImportLogEntry&)> onLogEntry;
    // Each record written without a failure.
    std::function<void(const ImportedRecord&)> onRecord;
};

// What an import run met, for the update's summary and the data file check.
struct ImportReport {
    qint64 linesRead = 0;
    qint64 linesSkipped = 0;
    // The first skipped lines (at most firstSkippedKept), in the order of the file.
    QList<ImportLogEntry> firstSkipped;
    static constexpr int firstSkippedKept = 10;
    // Where and why the run stopped before the end of the file (a wrong version, a damaged file,
    // the date declined); 0 and empty when it did not.
    qint64 stopLineNumber = 0;
    QString stopReason;
};

// Reads the data file `fileName` (plain or gzip) into the database of `connection`, whose tables
// the caller has emptied: the file then holds the program's schema and the rows read, and nothing
// else of what it held. The connection may be closed: it is then reopened on its path. A database
// in memory (with the schema) is filled directly. Progress goes to `progress` ("Importing data, line n"); the
// questions and messages go to `prompter`. `currentDate` is the date of the database in use, which
// the file's date line must pass.
// True when the file was read to its end (the log is then written as `options` say); false when
// it could not be opened, the user stopped, the version is wrong or the user declined older data.
// The file and the connection are closed on return; a database in memory stays open, as closing
// it would lose it.
bool importDataFile(db::Connection& connection, const QString& fileName, common::ProgressReporter& progress,
                    common::Prompter& prompter, const QDate& currentDate, const ImportOptions& options,
                    ImportReport* report = nullptr);
inline bool importDataFile(db::Connection& connection, const QString& fileName, common::ProgressReporter& progress,
                           common::Prompter& prompter, const QDate& currentDate, const QString& logPath = QString())
{
    ImportOptions options;
    options.logPath = logPath;
    return importDataFile(connection, fileName, progress, prompter, currentDate, options);
}

} // namespace update
