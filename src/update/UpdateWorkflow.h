#pragma once

#include "common/ProgressReporter.h"
#include "common/Prompter.h"
#include "update/ChangeSummary.h"
#include "update/UpdatePolicy.h"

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
    // The gate: what the new database changes, with its warnings, shown before anything is backed
    // up or replaced. True replaces the database; false ends the update as a Stop does (no
    // message, nothing changed).
    virtual bool confirmChanges(const ChangeSummary& summary) = 0;
    // The language the summary names substances in; 0: the first one the new database shows.
    virtual qint16 summaryLanguage() const { return 0; }
    // The keys trusted, whether a signature is required, where editions are published: the
    // settings' (loadUpdatePolicy()) unless the host adds to them.
    virtual UpdatePolicy updatePolicy() const { return loadUpdatePolicy(); }
    // The file at the download address has not changed since the last update from it: nothing to
    // do. Tells the user so.
    virtual void dataFileUnchanged(const QString& address);
};

// File names of the update, all in the database's folder.
QString workingCopyName();                 // "Vantori.tmp"
QString compactedCopyName();               // "Vantori.tmp1"
QString fetchedDataName();                 // "Vantori.new": a downloaded data file, or the update's own copy
QString backupName(int number);            // "Vantori.000" ... "Vantori.999"
constexpr int backupCount = 1000;
// The change summary kept beside a backup: "Vantori.002.changes.txt" for people and
// "Vantori.002.changes.json", which the "What Changed" window reads.
QString changesTextName(const QString& backupPath);
QString changesJsonName(const QString& backupPath);

// The summary of the last update made in `folder` (the newest one kept beside a backup); nullopt
// with the reason when there is none or it cannot be read.
std::optional<ChangeSummary> lastChangeSummary(const QString& folder, QString* error);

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
    // Where the data file comes from: empty, the host's choice (chooseDataFile); else an http(s)
    // address to download it from, or a folder whose newest data file is taken.
    QString dataAddress;
};

// Builds a new database from a data file and swaps it in for "Vantori.mdb" in `folder`, keeping
// the old file as the first free numbered backup. The compacted new file must pass SQLite's full
// integrity check and the gate before the backup is made and the file swapped in: a database
// without substances, languages to show or UI texts is refused ("Error checking new database"),
// and the host confirms the summary of what changes. The summary is kept beside the backup. True when the new file is in
// place and the host is connected to it; false when a stage failed (its message shown), the user
// stopped or cancelled, or the import declined the file. `compact` does the compaction (the
// database layer's when empty).
bool replaceDatabase(UpdateHost& host, const UpdateFiles& files, const CompactDatabase& compact = {});
inline bool replaceDatabase(UpdateHost& host, const QString& folder, const CompactDatabase& compact = {})
{
    return replaceDatabase(host, UpdateFiles{folder, QString(), QString(), QString()}, compact);
}

// Reads the date of the database `path` as connecting a window to it does: the date row's date,
// the default date when there is no date row, and `previous` when the row holds no date.
QDate connectedDatabaseDate(const QString& path, const QDate& previous);

} // namespace update
