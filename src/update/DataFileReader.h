#pragma once

#include <QByteArray>
#include <QString>

namespace update {

// Reads a data file line by line through zlib, so a gzip-compressed file and a plain one are read
// alike. One read takes at most 498 bytes: a longer line comes back in pieces, each piece a line
// of its own. The text of a line ends at its first CR or LF, and spaces are trimmed at both ends.
class DataFileReader
{
public:
    DataFileReader() = default;
    ~DataFileReader();
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    // False when the file cannot be opened (missing, unreadable, a folder).
    [[nodiscard]] bool open(const QString& fileName);
    void close();
    bool isOpen() const { return m_file != nullptr; }

    // The next line's text. False at the end of the file or when the file cannot be read further
    // (see hasError()).
    [[nodiscard]] bool readLine(QString* text);

    // True when reading ended on a damaged or truncated file rather than at its end.
    bool hasError() const { return m_failed; }
    QString errorString() const { return m_error; }

    // The length passed to each line read; one byte of it is kept for the terminating zero.
    static constexpr int readLength = 499;

    // A line that is valid UTF-8 is read as UTF-8; any other as Windows-1252.
    static QString decodeLine(const QByteArray& bytes);
    // The line's text as the bytes of one read: up to the first CR or LF, spaces trimmed.
    static QByteArray lineText(const char* piece);

private:
    void* m_file = nullptr; // gzFile, kept out of the header
    bool m_failed = false;
    QString m_error;
};

} // namespace update
