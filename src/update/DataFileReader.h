#pragma once

#include <QByteArray>
#include <QString>

namespace update {

// Reads a data file line by line through zlib, so a gzip-compressed file and a plain one are read
// alike. The text of a line ends at its first CR or LF, and spaces are trimmed at both ends.
//
// The file's encoding is decided once, when it is opened: a file that is valid UTF-8 throughout,
// or that starts with a UTF-8 byte-order mark (which is skipped), is UTF-8; any other file is
// Windows-1252, one byte one character. One read takes at most 498 characters, the line end
// included: a longer line comes back in pieces, each piece a line of its own. A piece never ends
// inside a character, so a line carries as many characters in either encoding.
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

    // The number of the file's line (counted from 1 at every LF) in which the line last read
    // begins; the pieces of a long line share its number.
    qint64 lineNumber() const { return m_lineNumber; }

    // True when the line last read holds a character no line may carry: a NUL byte, or in a
    // UTF-8 file bytes that form no character. Its text shows U+FFFD in their place.
    bool lineHasInvalidCharacter() const { return m_invalidLine; }

    // True when reading ended on a damaged or truncated file rather than at its end.
    bool hasError() const { return m_failed; }
    QString errorString() const { return m_error; }

    // The length passed to each line read of a single-byte file; one byte of it is kept for the
    // terminating zero, so a piece holds at most pieceLength characters.
    static constexpr int readLength = 499;
    static constexpr int pieceLength = readLength - 1;

    // One text on its own: read as UTF-8 when it is valid UTF-8, else as Windows-1252.
    static QString decodeLine(const QByteArray& bytes);

private:
    enum class Encoding { Utf8, Windows1252 };

    [[nodiscard]] bool openFile();
    // Reads the whole file once to decide its encoding, then starts it again from the beginning.
    void decideEncoding();
    // Reads into `to` until `size` bytes or the end; the count read, or -1 on a read error.
    qsizetype readBytes(char* to, qsizetype size);
    // Keeps at least the bytes of one piece in the buffer, unless the file ends first.
    void fillBuffer();
    // The length in bytes of the piece at the start of the buffer.
    qsizetype pieceSize() const;

    QString m_fileName;
    void* m_file = nullptr; // gzFile, kept out of the header
    Encoding m_encoding = Encoding::Windows1252;
    bool m_skipByteOrderMark = false;
    bool m_validUtf8 = false; // read through once and found valid: no line needs checking
    QByteArray m_buffer;
    qsizetype m_begin = 0; // unread bytes are m_buffer[m_begin, m_end)
    qsizetype m_end = 0;
    bool m_atEnd = false;
    qint64 m_lineNumber = 0;
    qint64 m_nextLineNumber = 1;
    bool m_invalidLine = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace update
