#include "update/UpdateWorkflow.h"

#include "app/DateText.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "update/Importer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

namespace detail {

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Makes a rename in `folder` durable: on POSIX systems a directory entry reaches the disk only
// when its folder is flushed. Windows flushes the entry with the rename itself.
void syncFolder(const QString& folder)
{
#if !defined(Q_OS_WIN)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

bool flushHandle(int fd)
{
#if defined(Q_OS_WIN)
    return ::_commit(fd) == 0;
#elif defined(Q_OS_DARWIN)
    // fsync on macOS stops at the drive's cache; F_FULLFSYNC reaches the medium.
    return ::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

// Qt leaves some refused writes as "Unknown error"; the system's own reason says more.
QString systemReason(const QFile& file, int savedErrno)
{
    if (savedErrno != 0 && (file.error() == QFileDevice::NoError || file.errorString() == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return file.errorString();
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

bool syncFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        setError(error, QStringLiteral("cannot open '%1': %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    if (!flushHandle(file.handle())) {
        setError(error, QStringLiteral("cannot write '%1' to the disk: %2")
                            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

bool replaceFile(const QString& source, const QString& target, bool durable, QString* error)
{
    // std::filesystem::rename replaces an existing target in one step (rename(2) on POSIX,
    // MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows).
    std::error_code ec;
    std::filesystem::rename(fsPath(source), fsPath(target), ec);
    if (ec) {
        setError(error, QStringLiteral("cannot rename '%1' to '%2': %3")
                            .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target),
                                 QString::fromLocal8Bit(ec.message().c_str())));
        return false;
    }
    if (durable)
        syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool copyFileComplete(const QString& source, const QString& target, bool overwrite, bool durable,
                      QString* error)
{
    const QString nativeSource = QDir::toNativeSeparators(source);
    const QString nativeTarget = QDir::toNativeSeparators(target);
    if (!overwrite && QFileInfo::exists(target)) {
        setError(error, QStringLiteral("'%1' already exists").arg(nativeTarget));
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot open '%1': %2").arg(nativeSource, in.errorString()));
        return false;
    }
    // The bytes go to a name of their own first, so that a copy cut short (a full disk, a killed
    // process) never stands under the target's name.
    const QString partName = target + QStringLiteral(".part");
    if (QFileInfo::exists(partName) && !QFile::remove(partName)) {
        setError(error, QStringLiteral("cannot delete '%1'").arg(QDir::toNativeSeparators(partName)));
        return false;
    }
    QFile out(partName);
    // Unbuffered: a refused write reports the system's reason (a full disk, a size limit).
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        setError(error, QStringLiteral("cannot create '%1': %2")
                            .arg(QDir::toNativeSeparators(partName), out.errorString()));
        return false;
    }
    auto abandon = [&](const QString& text) {
        setError(error, text);
        out.close();
        QFile::remove(partName);
        return false;
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return abandon(QStringLiteral("cannot read '%1': %2").arg(nativeSource, in.errorString()));
        if (n == 0)
            break;
        errno = 0;
        if (out.write(buffer.constData(), n) != n)
            return abandon(QStringLiteral("cannot write '%1': %2")
                               .arg(QDir::toNativeSeparators(partName), systemReason(out, errno)));
        copied += n;
    }
    if (!out.flush())
        return abandon(QStringLiteral("cannot write '%1': %2")
                           .arg(QDir::toNativeSeparators(partName), out.errorString()));
    if (copied != in.size())
        return abandon(QStringLiteral("'%1' changed while it was copied").arg(nativeSource));
    if (durable && !flushHandle(out.handle()))
        return abandon(QStringLiteral("cannot write '%1' to the disk: %2")
                           .arg(QDir::toNativeSeparators(partName), QString::fromLocal8Bit(std::strerror(errno))));
    out.close();
    if (out.error() != QFileDevice::NoError)
        return abandon(QStringLiteral("cannot write '%1': %2")
                           .arg(QDir::toNativeSeparators(partName), out.errorString()));

    if (overwrite) {
        if (!replaceFile(partName, target, durable, error)) {
            QFile::remove(partName);
            return false;
        }
        return true;
    }
    // QFile::rename never replaces an existing file: a backup is never overwritten.
    QFile part(partName);
    if (!part.rename(target)) {
        setError(error, QStringLiteral("cannot rename '%1' to '%2': %3")
                            .arg(QDir::toNativeSeparators(partName), nativeTarget, part.errorString()));
        QFile::remove(partName);
        return false;
    }
    if (durable)
        syncFolder(QFileInfo(target).absolutePath());
    return true;
}

} // namespace detail

namespace {

// The stage in progress, and its message when its work fails.
class StageRun
{
public:
    StageRun(UpdateHost& host) : m_host(host) {}

    // Sets the stage's error text, then polls; true when the user confirmed a stop.
    [[nodiscard]] bool begin(const QString& errorText, const QString& status)
    {
        m_errorText = errorText;
        return m_host.reportProgress(status);
    }
    void setErrorText(const QString& errorText) { m_errorText = errorText; }

    bool fail(const QString& description)
    {
        m_host.prompter().showMessage(m_errorText + QStringLiteral(":\r\n") + description,
                                      MessageIcon::Exclamation);
        return false;
    }

private:
    UpdateHost& m_host;
    QString m_errorText = QStringLiteral("Error routine initialization");
};

bool removeIfExists(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    if (error)
        *error = QStringLiteral("cannot delete '%1': %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace

bool replaceDatabase(UpdateHost& host, const QString& folder)
{
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    const QString databasePath = dir.filePath(db::databaseFileName());
    const QString workPath = dir.filePath(workingCopyName());
    const QString compactPath = dir.filePath(compactedCopyName());
    StageRun stage(host);
    QString error;

    // 1. The working copy. A copy left by an earlier, broken run is replaced, and so are the
    // journal files it may have left, which would otherwise be played back into the fresh copy.
    if (host.reportProgress(QStringLiteral("Copying existing database")))
        return false;
    stage.setErrorText(QStringLiteral("Error copying existing database"));
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (!removeIfExists(workPath + QLatin1String(suffix), &error))
            return stage.fail(error);
    }
    if (!detail::copyFileComplete(databasePath, workPath, true, false, &error))
        return stage.fail(error);

    // 2. The copy must be a database of this program.
    if (host.reportProgress(QStringLiteral("Checking copied database")))
        return false;
    if (!db::checkDatabase(workPath))
        return stage.fail(QStringLiteral("Invalid data"));

    // 3.
    if (stage.begin(QStringLiteral("Error opening database"), QStringLiteral("Opening copied database")))
        return false;
    db::Connection connection;
    if (!connection.open(workPath, db::Connection::OpenMode::ReadWrite) || !connection.setScratchMode())
        return stage.fail(connection.lastError());

    // 4.
    if (stage.begin(QStringLiteral("Error clearing database"), QStringLiteral("Cleaning copied database")))
        return false;
    for (const char* table : {"Languages", "SentenceCodes", "Sentences", "Substances", "Titles", "UITextStrings"}) {
        if (!connection.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))))
            return stage.fail(connection.lastError());
    }
    // Closed, but keeping its file name: the import reopens it with its own settings.
    connection.close();

    // 5.
    if (stage.begin(QStringLiteral("Error selecting data file"), QStringLiteral("Selecting data file")))
        return false;
    const QString dataFile = host.chooseDataFile();
    if (dataFile.isEmpty()) {
        host.prompter().showMessage(QStringLiteral("No data file selected!"), MessageIcon::Exclamation);
        return false;
    }

    // 6. The import shows its own progress and messages.
    stage.setErrorText(QStringLiteral("Error importing data"));
    if (!importDataFile(connection, dataFile, host, host.prompter(), host.currentDatabaseDate()))
        return false;

    // 7.
    if (stage.begin(QStringLiteral("Error compacting database"), QStringLiteral("Compacting new database")))
        return false;
    connection.close();
    if (!removeIfExists(compactPath, &error))
        return stage.fail(error);
    if (!db::compactInto(workPath, compactPath, &error))
        return stage.fail(error);
    // Still scratch: it reaches the disk before it becomes the database, in stage 10.
    if (!detail::replaceFile(compactPath, workPath, false, &error))
        return stage.fail(error);

    // 8. The first free number; an existing backup is never touched.
    if (stage.begin(QStringLiteral("Error making database backup"), QStringLiteral("Backing up database")))
        return false;
    QString backupPath;
    for (int n = 0; n < backupCount && backupPath.isEmpty(); ++n) {
        const QString candidate = dir.filePath(backupName(n));
        if (!QFileInfo::exists(candidate))
            backupPath = candidate;
    }
    if (backupPath.isEmpty())
        return stage.fail(QStringLiteral("All backup names from %1 to %2 are taken. Move old backups out of "
                                         "'%3' and update again.")
                              .arg(backupName(0), backupName(backupCount - 1), QDir::toNativeSeparators(folder)));
    if (!detail::copyFileComplete(databasePath, backupPath, false, true, &error))
        return stage.fail(error);

    // 9. Off the database file, so that it can be replaced.
    if (stage.begin(QStringLiteral("Error trying to connect new database"),
                    QStringLiteral("Trying to connect new database")))
        return false;
    host.connectDatabase(backupPath);

    // 10. Too late to stop: the poll only shows the text. The new file reaches the disk before it
    // takes the database's name in one rename, so "Vantori.mdb" is always the old or the new file.
    stage.setErrorText(QStringLiteral("Error renaming new database "));
    (void)host.reportProgress(QStringLiteral("Renaming new database"));
    if (!detail::syncFile(workPath, &error) || !detail::replaceFile(workPath, databasePath, true, &error))
        return stage.fail(error);

    // 11.
    stage.setErrorText(QString());
    (void)host.reportProgress(QStringLiteral("Restoring connections"));
    host.connectDatabase(databasePath);
    return true;
}

QDate connectedDatabaseDate(const QString& path, const QDate& previous)
{
    db::Connection connection;
    if (!connection.open(path, db::Connection::OpenMode::ReadOnly))
        return previous;
    db::Statement s = connection.prepare(
        QStringLiteral("SELECT SentenceName FROM Sentences WHERE SentenceRef = 'ddd' ORDER BY rowid LIMIT 1"));
    if (!s.next())
        return s.hasError() ? previous : defaultDatabaseDate();
    return parseDateText(s.text(0)).value_or(previous);
}

} // namespace update
