#pragma once

#include "common/ProgressReporter.h"
#include "common/Prompter.h"

#include <QDate>
#include <QString>

#include <functional>

namespace update {

// What the update borrows from whoever runs it: the progress window (or the terminal), the
// message boxes, the data file dialog and the main window's connection. The window and the tool
// each adapt these; the stages themselves never open a window.
class UpdateHost : public common::ProgressReporter
{
public:
    // Messages and questions of the stages and of the import.
    virtual common::Prompter& prompter() = 0;
    // The data file to import; an empty text when the user cancelled.
    virtual QString chooseDataFile() = 0;
    // Connects the program to the database file `path` and reads its date (never fails).
    virtual void connectDatabase(const QString& path) = 0;
    // The date of the database in use, which the data file's date must pass.
    virtual QDate currentDatabaseDate() const = 0;
};

// File names of the update, all in the database's folder.
QString workingCopyName();                 // "Vantori.tmp"
QString compactedCopyName();               // "Vantori.tmp1"
QString backupName(int number);            // "Vantori.000" ... "Vantori.999"
constexpr int backupCount = 1000;

// Writes a compacted copy of the database file `source` to the new file `target`; false with the
// reason when it cannot.
using CompactDatabase = std::function<bool(const QString& source, const QString& target, QString* error)>;

// Where an update reads and writes.
struct UpdateFiles {
    // Gets the working copy, the backups and the new "Vantori.mdb".
    QString folder;
    // The database being replaced, copied to the working copy and the backup; empty: "Vantori.mdb"
    // in `folder`. Another folder's file is left as it is.
    QString source;
    // The import's log; empty: "import.log" in the current folder.
    QString importLog;
};

// Builds a new database from a data file and swaps it in for "Vantori.mdb" in `folder`, keeping
// the old file as the first free numbered backup. The compacted new file must pass SQLite's full
// integrity check before the backup is made and the file swapped in. True when the new file is in
// place and the host is connected to it; false when a stage failed (its message shown), the user
// stopped or cancelled, or the import declined the file. `compact` does the compaction (the
// database layer's when empty).
bool replaceDatabase(UpdateHost& host, const UpdateFiles& files, const CompactDatabase& compact = {});
inline bool replaceDatabase(UpdateHost& host, const QString& folder, const CompactDatabase& compact = {})
{
    return replaceDatabase(host, UpdateFiles{folder, QString(), QString()}, compact);
}

// Reads the date of the database `path` as connecting a window to it does: the date row's date,
// the default date when there is no date row, and `previous` when the row holds no date.
QDate connectedDatabaseDate(const QString& path, const QDate& previous);

} // namespace update
