/*
 * Prepares and inspects the files that tests work on: settings, plain and gzip files, and SQLite
 * databases, whole or deliberately damaged. A filled database is built by writing data text to a
 * temporary file and running the importer on it, with a scripted prompter and a recording progress
 * reporter in the user's place. The two damaging functions first ask SQLite for the root page of a
 * table or index, let go of the connection, and then overwrite bytes of the file directly.
 */
#include "support/TestSupport.h"

#include "common/DateText.h"
#include "db/Connection.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"
#include "update/Importer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <zlib.h>

namespace testsupport {

TemporarySettings::TemporarySettings()
{
    // setPath acts on QSettings objects made from here on, so this object has to exist before the
    // code under test opens its settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    clear();
}

TemporarySettings::~TemporarySettings()
{
    // Runs while m_dir still exists, because members are destroyed after the destructor's body.
    clear();
}

void TemporarySettings::clear()
{
    QSettings s(QStringLiteral("Quenderly"), QStringLiteral("Vantoris"));
    s.clear();
    // Writes the removal out now, so that another process reading the settings finds them gone.
    s.sync();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that can't be opened gives the same empty result as an empty file, and so the same
    // hash in fileSha256.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QByteArray fileSha256(const QString& path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

bool writeGzipFile(const QString& path, const QByteArray& bytes)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!gz)
        return false;
    const bool ok = bytes.isEmpty() || gzwrite(gz, bytes.constData(), unsigned(bytes.size())) == bytes.size();
    // gzclose stands first so that the handle is released even after a failed write; it also
    // writes out what is still buffered, so it can fail by itself.
    return gzclose(gz) == Z_OK && ok;
}

QByteArray minimalDataFile(const QByteArray& date)
{
    return "#VANTORIS|1.00\n#DATE|" + date
        + "\n#LANGUAGES\n1|English|1\n#SUBSTANCETITLES\n10|1|ACETONE\n#SUBSTANCECARDTITLE\n1|1|Substance\n"
          "#SENTENCES\nA1|x|1|One\n#CARDS\nC-1|A1\n#SUBSTANCES\n1090|C-1|Yes|33|x|3|II|F1|3|10\n";
}

bool createEmptyDatabase(const QString& path)
{
    db::Connection c;
    return c.open(path, db::Connection::OpenMode::ReadWriteCreate) && c.createSchema();
}

bool createDatabaseFromData(const QString& dbPath, const QByteArray& dataFileText, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString dataPath = work.filePath(QStringLiteral("va_test.dat"));
    if (!writeFile(dataPath, dataFileText))
        return fail(QStringLiteral("cannot write the data file"));

    // Opened before the directory changes, so that a relative `dbPath` counts from the caller's
    // folder.
    db::Connection connection;
    if (!connection.open(dbPath, db::Connection::OpenMode::ReadWriteCreate) || !connection.createSchema())
        return fail(connection.lastError());

    // The import writes import.log in the current directory: keep it out of the caller's.
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(work.path()))
        return fail(QStringLiteral("cannot change to the temporary folder"));
    ScriptedPrompter prompter;
    prompter.defaultAnswer = true;
    RecordingProgress progress;
    const bool ok = update::importDataFile(connection, dataPath, progress, prompter, common::defaultDatabaseDate());
    // Goes back before the result is looked at, so that success and failure both leave the caller
    // where it was, and before `work` is removed.
    QDir::setCurrent(previous);
    if (!ok)
        return fail(QStringLiteral("the import answered false: ") + prompter.texts().join(QStringLiteral("; ")));
    return true;
}

bool damagePage(const QString& path, const QString& name)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        // The block ends the statement and the connection before the file is changed behind
        // SQLite's back.
        db::Connection c;
        if (!c.open(path, db::Connection::OpenMode::ReadOnly))
            return false;
        db::Statement s = c.prepare(QStringLiteral("select rootpage from sqlite_master where name = ?"));
        s.bind(1, name);
        if (!s.next())
            return false;
        page = s.integer(0);
        pageSize = c.pageSize();
    }
    // Page 1 begins with the file header; every other page with its type byte, which no valid
    // page has as 0xFF.
    if (page < 2 || pageSize <= 0)
        return false;
    QFile f(path);
    // SQLite counts pages from 1: with 4096-byte pages, page 3 starts at (3 - 1) * 4096 = 8192.
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    return f.write(QByteArray(16, char(0xFF))) == 16 && f.flush();
}

namespace {

// A SQLite variable-length integer at `at` in `bytes`; `at` moves past it. -1 when cut short.
qint64 readVarint(const QByteArray& bytes, qsizetype& at)
{
    qint64 value = 0;
    // The first eight bytes give seven bits apiece, highest first, and a clear top bit ends the
    // number: 0x81 0x00 gives (1 << 7) | 0 = 128. A ninth byte gives all of its eight bits.
    for (int i = 0; i < 9; ++i) {
        if (at >= bytes.size())
            return -1;
        const auto byte = quint8(bytes.at(at++));
        if (i == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            return value;
    }
    return value;
}

} // namespace

bool changeIndexKey(const QString& path, const QString& index, int from, int to)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        db::Connection c;
        if (!c.open(path, db::Connection::OpenMode::ReadOnly))
            return false;
        db::Statement s = c.prepare(QStringLiteral("select rootpage from sqlite_master where type = 'index' and name = ?"));
        s.bind(1, index);
        if (!s.next())
            return false;
        page = s.integer(0);
        pageSize = c.pageSize();
    }
    // The two-byte form is signed, so 0x7fff is the largest key it holds.
    if (page < 2 || pageSize <= 0 || from < 0 || from > 0x7fff || to < 0 || to > 0x7fff)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    const QByteArray bytes = f.read(pageSize);
    // A leaf page of an index (type 10): its cells are found through the pointers after its header.
    if (bytes.size() != pageSize || bytes.at(0) != 10)
        return false;
    const int cells = (quint8(bytes.at(3)) << 8) | quint8(bytes.at(4));
    for (int i = 0; i < cells; ++i) {
        qsizetype at = (quint8(bytes.at(8 + 2 * i)) << 8) | quint8(bytes.at(9 + 2 * i));
        if (readVarint(bytes, at) < 0) // the size of the record
            return false;
        const qsizetype recordStart = at;
        const qint64 headerSize = readVarint(bytes, at);
        const qint64 firstType = readVarint(bytes, at);
        // The header size counts its own bytes too, so the first column's value starts right where
        // the header ends.
        const qsizetype value = recordStart + headerSize;
        if (headerSize < 0 || firstType != 2 || value + 2 > bytes.size()) // 2: a two-byte integer
            continue;
        if (((quint8(bytes.at(value)) << 8) | quint8(bytes.at(value + 1))) != from)
            continue;
        // The high byte goes first: 1091 is 0x0443, one bit away from 1090, 0x0442. The record
        // keeps its length and its cell keeps its place.
        const char key[2] = {char(to >> 8), char(to & 0xff)};
        return f.seek((page - 1) * pageSize + value) && f.write(key, 2) == 2 && f.flush();
    }
    return false;
}

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("VANTORIS_SOURCE_DIR");
    // The environment variable wins over the folder compiled in.
    return fromEnv.isEmpty() ? QStringLiteral(VANTORIS_TEST_SOURCE_DIR) : fromEnv;
}

} // namespace testsupport
