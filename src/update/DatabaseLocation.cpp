/*
 * Decides which database file the program opens and where an update of it is written. The search
 * folders are turned into an ordered list of candidate paths, and the first existing file wins.
 * For an update, the folder of the database in use is kept when it can be written to; otherwise
 * the new files go to the user's folder, which comes before the system folders in the search.
 */
#include "update/DatabaseLocation.h"

#include "db/DatabaseChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace app {

namespace {

const QString systemSubfolder = QStringLiteral("vantoris");
const QString importLogName = QStringLiteral("import.log");

} // namespace

// Needs a running QCoreApplication, with its organisation and application names already set, since
// Qt derives the program and user folders from them.
DatabaseSearch databaseSearch()
{
    DatabaseSearch search;
    search.programFolder = QCoreApplication::applicationDirPath();
    search.userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        search.systemFolders << QDir(folder).filePath(systemSubfolder);
    return search;
}

QStringList databaseCandidates(const DatabaseSearch& search)
{
    QStringList candidates;
    auto add = [&candidates](const QString& folder) {
        // QDir takes an empty path as the current directory, which must not become a search
        // folder.
        if (folder.isEmpty())
            return;
        const QString path = QDir::toNativeSeparators(QDir(folder).filePath(db::databaseFileName()));
        if (!candidates.contains(path))
            candidates << path;
    };
    add(search.programFolder);
    add(search.userFolder);
    for (const QString& folder : search.systemFolders)
        add(folder);
    return candidates;
}

QString locateDatabase(const DatabaseSearch& search)
{
    for (const QString& candidate : databaseCandidates(search)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QString startupDatabase(const DatabaseSearch& search)
{
    const QString located = locateDatabase(search);
    if (!located.isEmpty())
        return located;
    // Nothing was found, so this path names a file that does not exist yet; callers cannot take a
    // non-empty result as proof of a database.
    return QDir::toNativeSeparators(QDir(search.programFolder).filePath(db::databaseFileName()));
}

bool folderIsWritable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // Creating a real file tests what permission flags may not show, such as a read-only mount.
    // The probe is removed when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-probe-XXXXXX")));
    return probe.open();
}

update::UpdateFiles updateFiles(const QString& database, const DatabaseSearch& search,
                                bool (*isWritable)(const QString&))
{
    const QString folder = QFileInfo(database).absolutePath();
    update::UpdateFiles files;
    files.source = QDir::toNativeSeparators(QFileInfo(database).absoluteFilePath());
    // Beside the program the folder is kept without a write test, and importLog stays unset.
    if (!search.programFolder.isEmpty() && QDir(folder) == QDir(search.programFolder)) {
        files.folder = QDir::toNativeSeparators(folder);
        return files;
    }
    const QString target = isWritable(folder) || search.userFolder.isEmpty() ? folder : search.userFolder;
    if (target != folder)
        QDir().mkpath(target); // a failure shows as the first stage's error
    files.folder = QDir::toNativeSeparators(target);
    files.importLog = QDir::toNativeSeparators(QDir(target).filePath(importLogName));
    return files;
}

} // namespace app
