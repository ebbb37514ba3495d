#include "common/PdfFile.h"

#include "common/ProductInfo.h"

#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace common {

namespace {

// What a target that is no regular file is, in words. QFileInfo tells a folder from a file; the
// kinds of special file only the system's own file status tells apart.
QString specialFileKind(const QFileInfo& info)
{
    if (info.isDir())
        return QStringLiteral("a folder");
#if defined(Q_OS_UNIX)
    struct stat status {
    };
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode))
            return QStringLiteral("a named pipe (FIFO)");
        if (S_ISSOCK(status.st_mode))
            return QStringLiteral("a socket");
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return QStringLiteral("a device");
    }
#endif
    return QStringLiteral("not a regular file");
}

} // namespace

bool isReplaceableFile(const QString& fileName, QString* reason)
{
    const auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (fileName.isEmpty())
        return refuse(QStringLiteral("no file name was given"));
    const QFileInfo info(fileName);
    if (info.exists()) {
        if (!info.isFile())
            return refuse(QStringLiteral("%1 is %2; only a regular file is replaced")
                              .arg(QDir::toNativeSeparators(fileName), specialFileKind(info)));
        return true;
    }
    // A link that leads nowhere would have its far end made: it is not a new name of our own.
    if (info.isSymLink())
        return refuse(
            QStringLiteral("%1 is a link to a file that does not exist").arg(QDir::toNativeSeparators(fileName)));
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return refuse(QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder.filePath())));
    return true;
}

QString pdfCreator()
{
    return programName() + QLatin1Char(' ') + QStringLiteral(VANTORIS_VERSION);
}

PdfFile::PdfFile(const QString& fileName) : m_file(fileName), m_open(open()), m_writer(&m_file)
{
    m_writer.setResolution(1200);
    m_writer.setCreator(pdfCreator());
}

bool PdfFile::open()
{
    // A device, pipe or folder in the target's place would be replaced by a plain file.
    if (!isReplaceableFile(m_file.fileName(), &m_refused))
        return false;
    // Never write into the target itself, whatever the folder allows.
    m_file.setDirectWriteFallback(false);
    return m_file.open(QIODevice::WriteOnly);
}

bool PdfFile::commit()
{
    // The target may have been swapped for something else while the pages were written.
    if (m_open && !isReplaceableFile(m_file.fileName(), &m_refused)) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    return m_open && m_file.commit();
}

void PdfFile::cancel()
{
    m_file.cancelWriting();
}

QString PdfFile::errorString() const
{
    return m_refused.isEmpty() ? m_file.errorString() : m_refused;
}

} // namespace common
