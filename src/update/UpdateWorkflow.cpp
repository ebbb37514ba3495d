#include "update/UpdateWorkflow.h"

#include "common/DateText.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "update/DurableFile.h"
#include "update/Importer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace update {

QString workingCopyName()
{
    return QStringLiteral("Vantori.tmp");
}

QString compactedCopyName()
{
    return workingCopyName() + QLatin1Char('1');
}

QString backupName(int number)
{
    return QStringLiteral("Vantori.%1").arg(number, 3, 10, QLatin1Char('0'));
}

namespace {

// The stage in progress, and its message when its work fails.
class StageRun
{
public:
    explicit StageRun(UpdateHost& host) : m_host(host) {}

    // Starts a stage: sets its error text, then polls with its status text. True when the user
    // stopped the update there (and confirmed it).
    [[nodiscard]] bool stoppedBeforeStart(const QString& errorText, const QString& status)
    {
        m_errorText = errorText;
        return m_host.reportProgress(status);
    }
    void setErrorText(const QString& errorText) { m_errorText = errorText; }

    bool fail(const QString& description)
    {
        m_host.prompter().showMessage(m_errorText + QStringLiteral(":\r\n") + description,
                                      common::MessageIcon::Exclamation);
        return false;
    }

    UpdateHost& host() { return m_host; }

private:
    UpdateHost& m_host;
    QString m_errorText = QStringLiteral("Error routine initialization");
};

// A link is removed itself, even one that points nowhere: SQLite would write through it.
bool removeIfExists(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    if (error)
        *error = QStringLiteral("cannot delete '%1': %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

// The paths of one update: all in the target folder but the database being replaced, which may
// live in another (read-only) folder and is then only read.
struct UpdatePaths {
    explicit UpdatePaths(const UpdateFiles& files)
        : dir(QFileInfo(files.folder).absoluteFilePath()), database(dir.filePath(db::databaseFileName())),
          source(files.source.isEmpty() ? database : files.source), work(dir.filePath(workingCopyName())),
          compacted(dir.filePath(compactedCopyName()))
    {
    }
    QDir dir;
    QString database;
    QString source;
    QString work;
    QString compacted;
};

// Each stage below answers true when the update goes on; false when the user stopped it or the
// stage failed (its message shown).

// 1. The working copy. A copy left by an earlier, broken run is replaced, and so are the journal
// files it may have left, which would otherwise be played back into the fresh copy.
// 2. The copy must be a database of this program.
bool makeWorkingCopy(StageRun& stage, const UpdatePaths& paths)
{
    QString error;
    if (stage.host().reportProgress(QStringLiteral("Copying existing database")))
        return false;
    stage.setErrorText(QStringLiteral("Error copying existing database"));
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (!removeIfExists(paths.work + QLatin1String(suffix), &error))
            return stage.fail(error);
    }
    if (!copyFileComplete(paths.source, paths.work, true, false, &error))
        return stage.fail(error);

    if (stage.host().reportProgress(QStringLiteral("Checking copied database")))
        return false;
    if (!db::checkDatabase(paths.work))
        return stage.fail(QStringLiteral("Invalid data"));
    return true;
}

// 3. and 4. The tables emptied; the connection is left closed, but keeping its file name: the
// import reopens it with its own settings.
//
// The copy is emptied by giving it the program's schema afresh, page for page, rather than by
// deleting rows: deleting reads every page of the old file and keeps a journal of them in memory,
// so the time and the memory would grow with the old file, which is of no use to the new one.
bool emptyWorkingCopy(StageRun& stage, const UpdatePaths& paths, db::Connection& connection)
{
    if (stage.stoppedBeforeStart(QStringLiteral("Error opening database"), QStringLiteral("Opening copied database")))
        return false;
    if (!connection.open(paths.work, db::Connection::OpenMode::ReadWrite) || !connection.setScratchMode())
        return stage.fail(connection.lastError());

    if (stage.stoppedBeforeStart(QStringLiteral("Error clearing database"), QStringLiteral("Cleaning copied database")))
        return false;
    db::Connection fresh;
    if (!fresh.openInMemory() || !fresh.createSchema())
        return stage.fail(fresh.lastError());
    QString error;
    if (!fresh.copyTo(connection, &error))
        return stage.fail(error);
    connection.close();
    return true;
}

// 7. Compaction, into the working copy's name again. The compacted file is the one that becomes
// the database, so it is checked whole before anything else is touched: a page damaged on its way
// to the disk would otherwise go unnoticed until a search reads it.
bool compactWorkingCopy(StageRun& stage, const UpdatePaths& paths, db::Connection& connection,
                        const CompactDatabase& compact)
{
    if (stage.stoppedBeforeStart(QStringLiteral("Error compacting database"), QStringLiteral("Compacting new database")))
        return false;
    connection.close();
    QString error;
    if (!removeIfExists(paths.compacted, &error))
        return stage.fail(error);
    const bool compacted =
        compact ? compact(paths.work, paths.compacted, &error) : db::compactInto(paths.work, paths.compacted, &error);
    if (!compacted) {
        (void)removeIfExists(paths.compacted, nullptr);
        return stage.fail(error);
    }
    const QStringList problems = db::integrityProblems(paths.compacted, db::Connection::IntegrityCheck::Full);
    if (!problems.isEmpty()) {
        (void)removeIfExists(paths.compacted, nullptr);
        return stage.fail(QStringLiteral("The compacted database failed its integrity check:\r\n")
                          + problems.join(QStringLiteral("\r\n")));
    }
    // Still scratch: it reaches the disk before it becomes the database, in stage 10.
    if (!replaceFile(paths.compacted, paths.work, false, &error))
        return stage.fail(error);
    return true;
}

// 8. A copy of the database under the first free number; an existing backup is never touched.
// The backup's path, or an empty text when the update ends.
QString backUpDatabase(StageRun& stage, const UpdatePaths& paths, const QString& folder)
{
    if (stage.stoppedBeforeStart(QStringLiteral("Error making database backup"), QStringLiteral("Backing up database")))
        return QString();
    QString backupPath;
    for (int n = 0; n < backupCount && backupPath.isEmpty(); ++n) {
        const QString candidate = paths.dir.filePath(backupName(n));
        if (!QFileInfo::exists(candidate))
            backupPath = candidate;
    }
    if (backupPath.isEmpty()) {
        stage.fail(QStringLiteral("All backup names from %1 to %2 are taken. Move old backups out of "
                                  "'%3' and update again.")
                       .arg(backupName(0), backupName(backupCount - 1), QDir::toNativeSeparators(folder)));
        return QString();
    }
    QString error;
    if (!copyFileComplete(paths.source, backupPath, false, true, &error)) {
        stage.fail(error);
        return QString();
    }
    return backupPath;
}

} // namespace

bool replaceDatabase(UpdateHost& host, const UpdateFiles& files, const CompactDatabase& compact)
{
    const QString& folder = files.folder;
    const UpdatePaths paths(files);
    StageRun stage(host);
    db::Connection connection;
    if (!makeWorkingCopy(stage, paths) || !emptyWorkingCopy(stage, paths, connection))
        return false;

    // 5.
    if (stage.stoppedBeforeStart(QStringLiteral("Error selecting data file"), QStringLiteral("Selecting data file")))
        return false;
    const QString dataFile = host.chooseDataFile();
    if (dataFile.isEmpty()) {
        host.prompter().showMessage(QStringLiteral("No data file selected!"), common::MessageIcon::Exclamation);
        return false;
    }

    // 6. The import shows its own progress and messages.
    stage.setErrorText(QStringLiteral("Error importing data"));
    if (!importDataFile(connection, dataFile, host, host.prompter(), host.currentDatabaseDate(), files.importLog))
        return false;

    if (!compactWorkingCopy(stage, paths, connection, compact))
        return false;
    const QString backupPath = backUpDatabase(stage, paths, folder);
    if (backupPath.isEmpty())
        return false;

    // 9. Off the database file, so that it can be replaced.
    if (stage.stoppedBeforeStart(QStringLiteral("Error trying to connect new database"),
                                 QStringLiteral("Trying to connect new database")))
        return false;
    host.connectDatabase(backupPath);

    // 10. Too late to stop: the poll only shows the text. The new file reaches the disk before it
    // takes the database's name in one rename, so "Vantori.mdb" is always the old or the new file.
    stage.setErrorText(QStringLiteral("Error renaming new database "));
    (void)host.reportProgress(QStringLiteral("Renaming new database"));
    QString error;
    if (!syncFile(paths.work, &error) || !replaceFile(paths.work, paths.database, true, &error))
        return stage.fail(error);

    // 11.
    stage.setErrorText(QString());
    (void)host.reportProgress(QStringLiteral("Restoring connections"));
    host.connectDatabase(paths.database);
    return true;
}

QDate connectedDatabaseDate(const QString& path, const QDate& previous)
{
    db::Connection connection;
    if (!connection.open(path, db::Connection::OpenMode::ReadOnly))
        return previous;
    db::Statement s = connection.prepare(
        QStringLiteral("SELECT SentenceName FROM Sentences WHERE SentenceRef = 'ddd' AND LanguageCode = 0 "
                       "ORDER BY rowid LIMIT 1"));
    if (!s.next())
        return s.hasError() ? previous : common::defaultDatabaseDate();
    return common::parseDateText(s.text(0)).value_or(previous);
}

} // namespace update
