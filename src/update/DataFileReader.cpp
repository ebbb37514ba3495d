#include "update/DataFileReader.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <zlib.h>

namespace update {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes it leaves undefined keep
// their Latin-1 value, as the system's own conversion does.
const char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

constexpr qsizetype bufferSize = qsizetype(64) * 1024;
// The most bytes one piece can take: every character of it four bytes long.
constexpr qsizetype maxPieceBytes = qsizetype(DataFileReader::pieceLength) * 4;
const char byteOrderMark[] = "\xEF\xBB\xBF";

// Bytes the UTF-8 character at p takes, 1 to 4, in strict UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF). 0 when the bytes there form no character; -1 when they
// begin one that `end` cuts short.
int utf8Length(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
    if (c < 0x80)
        return 1;
    int extra;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i <= extra; ++i) {
        if (p + i >= end)
            return -1;
        const unsigned char first = i == 1 ? lo : 0x80;
        const unsigned char last = i == 1 ? hi : 0xBF;
        if (p[i] < first || p[i] > last)
            return 0;
    }
    return extra + 1;
}

// Where the run of ASCII bytes from p ends, eight bytes at a time.
const unsigned char* skipAscii(const unsigned char* p, const unsigned char* end)
{
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

enum class Utf8Check { Valid, Invalid, CutShort };

// Checks [p, end); with CutShort, `*tail` is where the character that `end` cuts begins.
Utf8Check checkUtf8(const unsigned char* p, const unsigned char* end, const unsigned char** tail)
{
    for (;;) {
        p = skipAscii(p, end);
        if (p == end)
            return Utf8Check::Valid;
        const int length = utf8Length(p, end);
        if (length == 0)
            return Utf8Check::Invalid;
        if (length < 0) {
            *tail = p;
            return Utf8Check::CutShort;
        }
        p += length;
    }
}

bool isValidUtf8(const char* bytes, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* tail = nullptr;
    return checkUtf8(p, p + size, &tail) == Utf8Check::Valid;
}

QString fromWindows1252(const char* bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

} // namespace

DataFileReader::~DataFileReader()
{
    close();
}

bool DataFileReader::open(const QString& fileName)
{
    close();
    m_fileName = fileName;
    m_failed = false;
    m_error.clear();
    m_invalidLine = false;
    // A folder opens for reading on some systems and would read as an empty file.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !openFile()) {
        m_error = QStringLiteral("cannot open '%1'").arg(fileName);
        return false;
    }
    m_buffer.resize(bufferSize);
    decideEncoding();
    return true;
}

bool DataFileReader::openFile()
{
#ifdef _WIN32
    // The wide-character name reaches every file whatever the ANSI code page.
    m_file = gzopen_w(reinterpret_cast<const wchar_t*>(m_fileName.utf16()), "rb");
#else
    m_file = gzopen(QFile::encodeName(m_fileName).constData(), "rb");
#endif
    return m_file != nullptr;
}

void DataFileReader::close()
{
    if (m_file) {
        gzclose(static_cast<gzFile>(m_file));
        m_file = nullptr;
    }
    m_begin = m_end = 0;
    m_atEnd = false;
    m_lineNumber = 0;
    m_nextLineNumber = 1;
}

void DataFileReader::decideEncoding()
{
    auto* data = reinterpret_cast<unsigned char*>(m_buffer.data());
    qsizetype kept = 0; // the start of a character cut by the previous read
    qsizetype got = readBytes(m_buffer.data(), bufferSize);
    m_skipByteOrderMark = got >= 3 && std::memcmp(data, byteOrderMark, 3) == 0;
    Utf8Check check = Utf8Check::Valid;
    if (!m_skipByteOrderMark) {
        // A damaged file is judged by what can be read of it; its reading fails later all the same.
        while (got > 0) {
            const unsigned char* tail = nullptr;
            check = checkUtf8(data, data + kept + got, &tail);
            if (check != Utf8Check::CutShort)
                kept = 0;
            if (check == Utf8Check::Invalid)
                break;
            if (check == Utf8Check::CutShort) {
                kept = data + kept + got - tail;
                std::memmove(data, tail, size_t(kept));
            }
            got = readBytes(m_buffer.data() + kept, bufferSize - kept);
        }
    }
    // A character cut short by the end of the file is no character.
    m_validUtf8 = !m_skipByteOrderMark && check != Utf8Check::Invalid && kept == 0;
    m_encoding = (m_skipByteOrderMark || m_validUtf8) ? Encoding::Utf8 : Encoding::Windows1252;

    // From the beginning again; a file that went bad while it was read cannot be rewound, and is
    // opened afresh.
    m_begin = m_end = 0;
    m_atEnd = false;
    m_failed = false;
    m_error.clear();
    if (gzrewind(static_cast<gzFile>(m_file)) != 0) {
        gzclose(static_cast<gzFile>(m_file));
        m_file = nullptr;
        if (!openFile()) {
            m_failed = true;
            m_error = QStringLiteral("cannot open '%1'").arg(m_fileName);
        }
    }
}

qsizetype DataFileReader::readBytes(char* to, qsizetype size)
{
    auto* file = static_cast<gzFile>(m_file);
    qsizetype total = 0;
    while (total < size) {
        const int n = gzread(file, to + total, unsigned(size - total));
        if (n > 0) {
            total += n;
            continue;
        }
        int errnum = Z_OK;
        const char* message = gzerror(file, &errnum);
        if (errnum != Z_OK && errnum != Z_STREAM_END) {
            m_failed = true;
            m_error = QString::fromLocal8Bit(message ? message : "read error");
            return -1;
        }
        break; // the end of the file
    }
    return total;
}

void DataFileReader::fillBuffer()
{
    if (m_atEnd || m_end - m_begin >= maxPieceBytes)
        return;
    char* data = m_buffer.data();
    std::memmove(data, data + m_begin, size_t(m_end - m_begin));
    m_end -= m_begin;
    m_begin = 0;
    const qsizetype got = readBytes(data + m_end, bufferSize - m_end);
    if (got < 0)
        return;
    m_end += got;
    if (m_end < bufferSize)
        m_atEnd = true;
    if (m_skipByteOrderMark && m_end >= 3) {
        m_skipByteOrderMark = false;
        m_begin = 3;
    }
}

qsizetype DataFileReader::pieceSize() const
{
    const auto* begin = reinterpret_cast<const unsigned char*>(m_buffer.constData()) + m_begin;
    const auto* end = reinterpret_cast<const unsigned char*>(m_buffer.constData()) + m_end;
    // A line end within the first pieceLength bytes ends the piece in either encoding, since no
    // more characters than bytes come before it.
    const qsizetype n = qMin<qsizetype>(end - begin, pieceLength);
    if (const void* lf = std::memchr(begin, '\n', size_t(n)))
        return static_cast<const unsigned char*>(lf) - begin + 1;
    if (m_encoding == Encoding::Windows1252)
        return n;
    const unsigned char* p = begin;
    for (int characters = 0; p < end && characters < pieceLength; ++characters) {
        if (*p < 0x80) {
            if (*p++ == '\n')
                break;
            continue;
        }
        // A stray byte (only a file marked by its byte-order mark has any) counts as one character.
        p += qMax(utf8Length(p, end), 1);
    }
    return p - begin;
}

bool DataFileReader::readLine(QString* text)
{
    m_invalidLine = false;
    if (!m_file || m_failed)
        return false;
    fillBuffer();
    if (m_failed || m_begin == m_end)
        return false;
    const char* piece = m_buffer.constData() + m_begin;
    const qsizetype size = pieceSize();
    m_begin += size;
    m_lineNumber = m_nextLineNumber;
    if (piece[size - 1] == '\n')
        ++m_nextLineNumber;

    // The text: up to the first CR or LF, spaces trimmed at both ends.
    const char* begin = piece;
    const char* end = piece;
    while (end < piece + size && *end != '\r' && *end != '\n')
        ++end;
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    const qsizetype length = end - begin;

    const bool hasNul = std::memchr(begin, 0, size_t(length)) != nullptr;
    m_invalidLine = hasNul || (m_encoding == Encoding::Utf8 && !m_validUtf8 && !isValidUtf8(begin, length));
    if (text) {
        *text = m_encoding == Encoding::Utf8 ? QString::fromUtf8(begin, length) : fromWindows1252(begin, length);
        if (hasNul)
            text->replace(QChar(0), QChar(QChar::ReplacementCharacter));
    }
    return true;
}

QString DataFileReader::decodeLine(const QByteArray& bytes)
{
    if (isValidUtf8(bytes.constData(), bytes.size()))
        return QString::fromUtf8(bytes);
    return fromWindows1252(bytes.constData(), bytes.size());
}

} // namespace update
