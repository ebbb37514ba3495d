#include "update/UpdateWorkflow.h"

#include "common/DateText.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "update/ChangeSummaryFormat.h"
#include "update/DataDownload.h"
#include "update/DurableFile.h"
#include "update/Importer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace update {

QString workingCopyName()
{
    return QStringLiteral("Vantori.tmp");
}

QString compactedCopyName()
{
    return workingCopyName() + QLatin1Char('1');
}

QString fetchedDataName()
{
    return QStringLiteral("Vantori.new");
}

void UpdateHost::dataFileUnchanged(const QString& address)
{
    prompter().showMessage(
        QStringLiteral("The data file at %1 has not changed since the last update: the database is current.").arg(address),
        common::MessageIcon::Information);
}

QString backupName(int number)
{
    return QStringLiteral("Vantori.%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString changesTextName(const QString& backupPath)
{
    return backupPath + QStringLiteral(".changes.txt");
}

QString changesJsonName(const QString& backupPath)
{
    return backupPath + QStringLiteral(".changes.json");
}

std::optional<ChangeSummary> lastChangeSummary(const QString& folder, QString* error)
{
    // The newest by the time it was written: backup numbers are reused once a backup is moved away.
    const QFileInfoList found = QDir(folder).entryInfoList({QStringLiteral("Vantori.[0-9][0-9][0-9].changes.json")},
                                                           QDir::Files, QDir::Time);
    if (found.isEmpty()) {
        if (error)
            *error = QStringLiteral("No update has been made in '%1' yet.").arg(QDir::toNativeSeparators(folder));
        return std::nullopt;
    }
    QFile file(found.first().filePath());
    // A summary is a few hundred kilobytes at most; a file far larger is not one of ours.
    constexpr qint64 largest = qint64(64) << 20;
    if (file.size() > largest || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("'%1' cannot be read.").arg(QDir::toNativeSeparators(file.fileName()));
        return std::nullopt;
    }
    return summaryFromJson(file.readAll(), error);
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
          compacted(dir.filePath(compactedCopyName())), fetched(dir.filePath(fetchedDataName()))
    {
    }
    QDir dir;
    QString database;
    QString source;
    QString work;
    QString compacted;
    QString fetched;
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

// Copies `source` to the new file `target` (whatever stood under that name is removed first, and
// never written through); false with the reason when it cannot.
bool privateCopy(const QString& source, const QString& target, QString* error)
{
    QFile::remove(target);
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read '%1': %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = QStringLiteral("cannot create '%1': %2").arg(QDir::toNativeSeparators(target), out.errorString());
        return false;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = in.read(chunk.data(), chunk.size())) != 0;) {
        if (n < 0 || out.write(chunk.constData(), n) != n) {
            *error = QStringLiteral("cannot copy '%1': %2")
                         .arg(QDir::toNativeSeparators(source), n < 0 ? in.errorString() : out.errorString());
            out.close();
            QFile::remove(target);
            return false;
        }
    }
    if (!out.flush()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

// 5., from an address: the data file downloaded, or the newest one of a folder copied, to the
// update's own file beside the database, with its signature. The file's path, or an empty text when
// the update ends (`unchanged` set when there was nothing new to fetch).
QString fetchDataFile(StageRun& stage, const UpdatePaths& paths, const QString& address, DownloadResult* download)
{
    UpdateHost& host = stage.host();
    if (const QString folder = addressFolder(address); !folder.isEmpty()) {
        const QString newest = newestDataFile(folder);
        if (newest.isEmpty()) {
            stage.fail(QStringLiteral("There is no data file with a date line in '%1'.").arg(QDir::toNativeSeparators(folder)));
            return QString();
        }
        QString error;
        const QString signature = signatureFileName(paths.fetched);
        QFile::remove(signature);
        if (!privateCopy(newest, paths.fetched, &error)
            || (QFileInfo::exists(signatureFileName(newest))
                && !privateCopy(signatureFileName(newest), signature, &error))) {
            stage.fail(error);
            return QString();
        }
        return paths.fetched;
    }
    if (!isDownloadAddress(address)) {
        stage.fail(QStringLiteral("'%1' is neither an http(s) address nor a folder.").arg(address));
        return QString();
    }
    if (stage.stoppedBeforeStart(QStringLiteral("Error downloading data file"), QStringLiteral("Downloading data file")))
        return QString();
    DownloadOptions options;
    // Asked "only if changed" when what was fetched last is what is in use: after a database was
    // put back from a backup the file is fetched whole again.
    const DownloadValidators previous = loadDownloadValidators(address);
    if (previous.edition.isValid() && previous.edition <= host.currentDatabaseDate())
        options.previous = previous;
    *download = downloadDataFile(address, paths.fetched, host, options);
    switch (download->outcome) {
    case DownloadResult::Outcome::Fetched:
        return paths.fetched;
    case DownloadResult::Outcome::NotModified:
        host.dataFileUnchanged(address);
        return QString();
    case DownloadResult::Outcome::Stopped:
        return QString();
    case DownloadResult::Outcome::Failed:
        break;
    }
    stage.fail(download->error);
    return QString();
}

// 5a. The data file's signature, checked on the bytes that are then imported: a file that is not
// the update's own is first copied beside the database with its signature, so that what was
// checked cannot change before it is read. A signature that does not fit is refused always; what
// is not signed by a trusted key is refused when the policy asks for signatures. nullopt when the
// update ends here.
std::optional<SignatureCheck> checkDataSignature(StageRun& stage, const UpdatePaths& paths, const UpdatePolicy& policy,
                                                 QString* dataFile)
{
    if (stage.stoppedBeforeStart(QStringLiteral("Error checking data file signature"),
                                 QStringLiteral("Checking data file signature")))
        return std::nullopt;
    if (*dataFile != paths.fetched && QFileInfo::exists(signatureFileName(*dataFile))) {
        QString error;
        const QString signature = signatureFileName(paths.fetched);
        QFile::remove(signature);
        if (!privateCopy(*dataFile, paths.fetched, &error) || !privateCopy(signatureFileName(*dataFile), signature, &error)) {
            stage.fail(error);
            return std::nullopt;
        }
        *dataFile = paths.fetched;
    }
    const SignatureCheck check = checkDataFileSignature(*dataFile, policy.trustedKeys);
    if (check.status == SignatureCheck::Status::Mismatch) {
        stage.fail(check.text() + (check.detail.isEmpty() ? QString() : QStringLiteral("\r\n(") + check.detail + QLatin1Char(')')));
        return std::nullopt;
    }
    if (policy.requireSignature && check.status != SignatureCheck::Status::Trusted) {
        stage.fail((check.status == SignatureCheck::Status::NotSigned
                        ? QStringLiteral("The data file is not signed")
                        : QStringLiteral("The data file is signed by an unknown key (%1)").arg(check.keyId))
                   + QStringLiteral(", and this station takes only data files signed by a trusted key "
                                    "(RequireSignature)."));
        return std::nullopt;
    }
    return check;
}

// The gate, between the check of the compacted copy and the backup: what the new database changes
// compared with the one in use. A database that cannot serve at all is refused; otherwise the host
// sees the summary with its warnings and decides. nullopt when the update ends here.
std::optional<ChangeSummary> checkNewDatabase(StageRun& stage, const UpdatePaths& paths, const ImportReport& import,
                                              const SignatureCheck& signature)
{
    if (stage.stoppedBeforeStart(QStringLiteral("Error checking new database"),
                                 QStringLiteral("Checking new database")))
        return std::nullopt;
    db::Connection before;
    db::Connection after;
    if (!before.open(paths.source, db::Connection::OpenMode::ReadOnly)) {
        stage.fail(before.lastError());
        return std::nullopt;
    }
    if (!after.open(paths.work, db::Connection::OpenMode::ReadOnly)) {
        stage.fail(after.lastError());
        return std::nullopt;
    }
    QString error;
    std::optional<ChangeSummary> summary = compareDatabases(before, after, stage.host().summaryLanguage(), &error);
    if (!summary) {
        stage.fail(error);
        return std::nullopt;
    }
    const QString unusable = unusableReason(summary->after);
    if (!unusable.isEmpty()) {
        stage.fail(unusable);
        return std::nullopt;
    }
    summary->imported = true;
    summary->linesRead = import.linesRead;
    summary->linesSkipped = import.linesSkipped;
    summary->firstSkipped = import.firstSkipped;
    summary->signature = SignatureNote{true, signature.status == SignatureCheck::Status::Trusted, signature.text()};
    summary->warnings = gateWarnings(*summary);
    before.close();
    after.close();
    if (!stage.host().confirmChanges(*summary))
        return std::nullopt;
    return summary;
}

// Keeps the summary beside the backup it describes. A summary that cannot be written does not stop
// the update: it is a record, not part of the database.
void keepSummary(const ChangeSummary& summary, const QString& backupPath)
{
    // Written beside its name and renamed over it: a link planted under the name in a shared folder
    // is replaced, never written through.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        (void)writeFileBeside(path, [&bytes](QFile& out) { return out.write(bytes) == bytes.size(); }, nullptr);
    };
    write(changesTextName(backupPath),
          (QStringLiteral("Update of %1, the previous database kept as %2\n\n")
               .arg(QDateTime::currentDateTime().toString(Qt::ISODate), QFileInfo(backupPath).fileName())
           + summaryText(summary))
              .toUtf8());
    write(changesJsonName(backupPath), summaryJson(summary));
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

    // The update's own copy of the data file goes with the update, however it ends.
    const auto dropFetched = qScopeGuard([&paths] {
        for (const QString& path : {paths.fetched, signatureFileName(paths.fetched), paths.fetched + QStringLiteral(".part")})
            QFile::remove(path);
    });

    // 5.
    if (stage.stoppedBeforeStart(QStringLiteral("Error selecting data file"), QStringLiteral("Selecting data file")))
        return false;
    const UpdatePolicy policy = host.updatePolicy();
    DownloadResult download;
    QString dataFile;
    if (files.dataAddress.isEmpty()) {
        dataFile = host.chooseDataFile();
        if (dataFile.isEmpty()) {
            host.prompter().showMessage(QStringLiteral("No data file selected!"), common::MessageIcon::Exclamation);
            return false;
        }
    } else {
        dataFile = fetchDataFile(stage, paths, files.dataAddress, &download);
        if (dataFile.isEmpty())
            return false;
    }
    const std::optional<SignatureCheck> signature = checkDataSignature(stage, paths, policy, &dataFile);
    if (!signature)
        return false;

    // 6. The import shows its own progress and messages.
    stage.setErrorText(QStringLiteral("Error importing data"));
    ImportOptions importOptions;
    importOptions.logPath = files.importLog;
    ImportReport importReport;
    if (!importDataFile(connection, dataFile, host, host.prompter(), host.currentDatabaseDate(), importOptions,
                        &importReport))
        return false;

    if (!compactWorkingCopy(stage, paths, connection, compact))
        return false;
    const std::optional<ChangeSummary> summary = checkNewDatabase(stage, paths, importReport, *signature);
    if (!summary)
        return false;
    const QString backupPath = backUpDatabase(stage, paths, folder);
    if (backupPath.isEmpty())
        return false;
    keepSummary(*summary, backupPath);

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
    // Only now: a download the update did not take must be fetched again next time.
    if (download.outcome == DownloadResult::Outcome::Fetched)
        saveDownloadValidators(DownloadValidators{files.dataAddress, download.etag, download.lastModified,
                                                  summary->after.date});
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
