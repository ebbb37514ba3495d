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

bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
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
            return false;
        }
        if (end - p <= extra)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += extra + 1;
    }
    return true;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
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
    m_failed = false;
    m_error.clear();
    // A folder opens for reading on some systems and would read as an empty file.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        m_error = QStringLiteral("cannot open '%1'").arg(fileName);
        return false;
    }
#ifdef _WIN32
    // The wide-character name reaches every file whatever the ANSI code page.
    m_file = gzopen_w(reinterpret_cast<const wchar_t*>(fileName.utf16()), "rb");
#else
    m_file = gzopen(QFile::encodeName(fileName).constData(), "rb");
#endif
    if (!m_file) {
        m_error = QStringLiteral("cannot open '%1'").arg(fileName);
        return false;
    }
    return true;
}

void DataFileReader::close()
{
    if (m_file) {
        gzclose(static_cast<gzFile>(m_file));
        m_file = nullptr;
    }
}

bool DataFileReader::readLine(QString* text)
{
    if (!m_file || m_failed)
        return false;
    auto* file = static_cast<gzFile>(m_file);
    char buffer[readLength];
    if (!gzgets(file, buffer, readLength)) {
        int errnum = Z_OK;
        const char* message = gzerror(file, &errnum);
        if (errnum != Z_OK && errnum != Z_STREAM_END) {
            m_failed = true;
            m_error = QString::fromLocal8Bit(message ? message : "read error");
        }
        return false;
    }
    if (text)
        *text = decodeLine(lineText(buffer));
    return true;
}

QByteArray DataFileReader::lineText(const char* piece)
{
    const char* end = piece + std::strcspn(piece, "\r\n");
    const char* begin = piece;
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    return QByteArray(begin, end - begin);
}

QString DataFileReader::decodeLine(const QByteArray& bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return fromWindows1252(bytes);
}

} // namespace update
