#pragma once

#include <QPdfWriter>
#include <QSaveFile>
#include <QString>

namespace common {

// A PDF file that takes its target's place only when it is complete: the pages go to a file beside
// the target, so that a failed or cancelled run leaves an earlier file as it was.
class PdfFile
{
public:
    explicit PdfFile(const QString& fileName);
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // False when the file beside the target could not be made; errorString() says why.
    [[nodiscard]] bool isOpen() const { return m_open; }
    // Draws at 1200 dots per inch.
    QPdfWriter& writer() { return m_writer; }

    // Puts the finished file in the target's place (the painter on writer() must have ended).
    [[nodiscard]] bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    QString errorString() const { return m_file.errorString(); }

private:
    bool open();

    QSaveFile m_file;
    bool m_open;
    QPdfWriter m_writer;
};

} // namespace common
