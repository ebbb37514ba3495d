#include "update/DurableFile.h"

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

namespace {

// Copies the rest of `in` to the new file `partName`, flushed to the disk when `durable`. On a
// failure nothing stays under `partName`.
bool writeCopy(QFile& in, const QString& partName, bool durable, QString* error)
{
    const QString nativeSource = QDir::toNativeSeparators(in.fileName());
    const QString nativePart = QDir::toNativeSeparators(partName);
    if (QFileInfo::exists(partName) && !QFile::remove(partName)) {
        setError(error, QStringLiteral("cannot delete '%1'").arg(nativePart));
        return false;
    }
    QFile out(partName);
    // Unbuffered: a refused write reports the system's reason (a full disk, a size limit).
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        setError(error, QStringLiteral("cannot create '%1': %2").arg(nativePart, out.errorString()));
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
