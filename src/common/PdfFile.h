#pragma once

#include <QPdfWriter>
#include <QSaveFile>
#include <QString>

namespace common {

// Whether `fileName` may take a new file: it does not exist yet or is a regular file (a link to
// one counts as one). A folder, a device, a named pipe or a socket is never replaced; `reason`
// then says what the target is. The folder it lies in must exist. Checked before a long run starts,
// so that the user hears of a bad target at once rather than after the work.
[[nodiscard]] bool isReplaceableFile(const QString& fileName, QString* reason = nullptr);

// A PDF file that takes its target's place only when it is complete: the pages go to a file beside
// the target, so that a failed or cancelled run leaves an earlier file as it was. A target that is
// not a regular file (see isReplaceableFile) is never opened. The writer names the program and its
// version as the file's creator.
class PdfFile
{
public:
    explicit PdfFile(const QString& fileName);
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // False when the target is refused or the file beside it could not be made; errorString() says
    // why.
    [[nodiscard]] bool isOpen() const { return m_open; }
    // Draws at 1200 dots per inch.
    QPdfWriter& writer() { return m_writer; }

    // Puts the finished file in the target's place (the painter on writer() must have ended).
    [[nodiscard]] bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    QString errorString() const;

private:
    bool open();

    QSaveFile m_file;
    QString m_refused; // why the target was refused, if it was
    bool m_open;
    QPdfWriter m_writer;
};

// "Olmar Vantoris Offline" and the version: the creator of every PDF file the program writes.
QString pdfCreator();

} // namespace common
