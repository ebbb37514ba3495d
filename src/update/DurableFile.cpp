#include "update/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace update {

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

// True when anything has the name `path`: a file, a folder, or a link, even one to nowhere.
bool entryExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes the entry `path` itself, a link included (never what it points to). True when nothing
// has the name any more.
bool removeEntry(const QString& path)
{
    std::error_code ec;
    std::filesystem::remove(fsPath(path), ec);
    return !ec && !entryExists(path);
}

#if !defined(Q_OS_WIN)
// The access of a file: who may read and write it. On Windows a new file takes the access of its
// folder, as the file it replaces did, so there is nothing to carry over.
struct Access {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

Access accessOf(const struct stat& st)
{
    // Only the permission bits: set-user and set-group bits have no place on a data file.
    return Access{mode_t(st.st_mode & 0777), st.st_uid, st.st_gid};
}

// Gives the open file `fd` the access `a`, as far as the user may: the owner only for the system
// administrator, the group only among the user's own groups. The permissions come last, since a
// change of owner may clear some. A failure leaves the file as it was made: readable by its maker.
void applyAccess(int fd, const Access& a)
{
    if (::fchown(fd, a.owner, a.group) != 0)
        (void)!::fchown(fd, uid_t(-1), a.group);
    (void)::fchmod(fd, a.mode);
}
#endif

} // namespace

bool createNewFile(QFile& file, QString* error)
{
    // NewOnly is O_CREAT | O_EXCL (CREATE_NEW on Windows): an existing name, even a link that points
    // nowhere, makes the open fail rather than be followed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        setError(error, QStringLiteral("cannot create '%1': %2")
                            .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        return false;
    }
    return true;
}

bool writeFileBeside(const QString& target, const std::function<bool(QFile&)>& write, QString* error)
{
    // A name of its own, so that no entry is ever reused; a few tries in case one is taken.
    QFile out;
    QString lastError;
    for (int attempt = 0; attempt < 8 && !out.isOpen(); ++attempt) {
        out.setFileName(target + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        (void)createNewFile(out, &lastError);
    }
    if (!out.isOpen()) {
        setError(error, lastError);
        return false;
    }
    const QString partName = out.fileName();
    const bool written = write(out) && out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("cannot write '%1': %2").arg(QDir::toNativeSeparators(partName), out.errorString()));
        QFile::remove(partName);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(fsPath(partName), fsPath(target), ec);
    if (ec) {
        setError(error, QStringLiteral("cannot rename '%1' to '%2': %3")
                            .arg(QDir::toNativeSeparators(partName), QDir::toNativeSeparators(target),
                                 QString::fromLocal8Bit(ec.message().c_str())));
        QFile::remove(partName);
        return false;
    }
    return true;
}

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
#if !defined(Q_OS_WIN)
    // The replaced file's access first: the new file must not become readable to others, nor lose
    // a group that works with it.
    // A link under the target's name is replaced like a file, but lends the new file nothing.
    struct stat old;
    if (::lstat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW);
        if (fd >= 0) {
            applyAccess(fd, accessOf(old));
            ::close(fd);
        }
    }
#endif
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

namespace {

// Copies the rest of `in` to the new file `partName`, flushed to the disk when `durable`. On a
// failure nothing stays under `partName`.
bool writeCopy(QFile& in, const QString& partName, bool durable, QString* error)
{
    const QString nativeSource = QDir::toNativeSeparators(in.fileName());
    const QString nativePart = QDir::toNativeSeparators(partName);
    // A half copy of a killed run, or a link planted under the name: the entry goes, whatever it is.
    if (entryExists(partName) && !removeEntry(partName)) {
        setError(error, QStringLiteral("cannot delete '%1'").arg(nativePart));
        return false;
    }
    QFile out(partName);
    // Unbuffered: a refused write reports the system's reason (a full disk, a size limit).
    if (!createNewFile(out, error))
        return false;
#if !defined(Q_OS_WIN)
    struct stat st;
    if (::fstat(in.handle(), &st) == 0)
        applyAccess(out.handle(), accessOf(st));
#endif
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
            return abandon(QStringLiteral("cannot write '%1': %2").arg(nativePart, systemReason(out, errno)));
        copied += n;
    }
    if (!out.flush())
        return abandon(QStringLiteral("cannot write '%1': %2").arg(nativePart, out.errorString()));
    if (copied != in.size())
        return abandon(QStringLiteral("'%1' changed while it was copied").arg(nativeSource));
    if (durable && !flushHandle(out.handle()))
        return abandon(QStringLiteral("cannot write '%1' to the disk: %2")
                           .arg(nativePart, QString::fromLocal8Bit(std::strerror(errno))));
    out.close();
    if (out.error() != QFileDevice::NoError)
        return abandon(QStringLiteral("cannot write '%1': %2").arg(nativePart, out.errorString()));
    return true;
}

// Gives `source` the name `target`, which must be free: QFile::rename never replaces an existing
// file, so a backup is never overwritten.
bool renameToFreeName(const QString& source, const QString& target, bool durable, QString* error)
{
    QFile file(source);
    if (!file.rename(target)) {
        setError(error, QStringLiteral("cannot rename '%1' to '%2': %3")
                            .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target),
                                 file.errorString()));
        return false;
    }
    if (durable)
        syncFolder(QFileInfo(target).absolutePath());
    return true;
}

} // namespace

bool copyFileComplete(const QString& source, const QString& target, bool overwrite, bool durable,
                      QString* error)
{
    if (!overwrite && QFileInfo::exists(target)) {
        setError(error, QStringLiteral("'%1' already exists").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot open '%1': %2").arg(QDir::toNativeSeparators(source), in.errorString()));
        return false;
    }
    // The bytes go to a name of their own first, so that a copy cut short (a full disk, a killed
    // process) never stands under the target's name.
    const QString partName = target + QStringLiteral(".part");
    if (!writeCopy(in, partName, durable, error))
        return false;
    const bool named = overwrite ? replaceFile(partName, target, durable, error)
                                 : renameToFreeName(partName, target, durable, error);
    if (!named)
        QFile::remove(partName);
    return named;
}

} // namespace update
