#include "support/TestSupport.h"

#include "common/DateText.h"
#include "db/Connection.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"
#include "update/Importer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <zlib.h>

namespace testsupport {

TemporarySettings::TemporarySettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    clear();
}

TemporarySettings::~TemporarySettings()
{
    clear();
}

void TemporarySettings::clear()
{
    QSettings s(QStringLiteral("Quenderly"), QStringLiteral("Vantoris"));
    s.clear();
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
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeGzipFile(const QString& path, const QByteArray& bytes)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!gz)
        return false;
    const bool ok = bytes.isEmpty() || gzwrite(gz, bytes.constData(), unsigned(bytes.size())) == bytes.size();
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
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    return f.write(QByteArray(16, char(0xFF))) == 16 && f.flush();
}

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("VANTORIS_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(VANTORIS_TEST_SOURCE_DIR) : fromEnv;
}

} // namespace testsupport
