#include "db/DatabaseChecks.h"

#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>

namespace db {

namespace {

bool refuse(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// Every table the program reads must be an ordinary table of the file, and nothing in the file may
// run on its own. The loaded schema has already been checked by SQLite against these rows, so their
// type and name are what SQLite itself uses; a virtual table has no root page.
bool checkSchemaObjects(Connection& c, QString* reason)
{
    Statement s = c.prepare(QStringLiteral(
        "select type, name from sqlite_schema where type = 'trigger' "
        "or (name collate nocase in ('Languages', 'SentenceCodes', 'Sentences', 'Substances', 'Titles', "
        "'UITextStrings') and (type <> 'table' or rootpage < 1)) "
        "order by type = 'trigger', name limit 1"));
    if (s.next()) {
        const QString type = s.text(0);
        const QString name = s.text(1);
        if (type == QLatin1String("trigger"))
            return refuse(reason, QStringLiteral("the database carries a trigger ('%1')").arg(name));
        return refuse(reason, QStringLiteral("'%1' is a %2, not a plain table")
                                  .arg(name, type == QLatin1String("table") ? QStringLiteral("virtual table") : type));
    }
    if (s.hasError() || !s.isValid())
        return refuse(reason, s.lastError());
    return true;
}

} // namespace

bool checkDataAccess()
{
    int errors = 0;
    Connection c;
    if (!c.openInMemory())
        ++errors;
    Statement s = c.prepare(QStringLiteral("select 1"));
    if (!s.isValid())
        ++errors;
    return errors == 0;
}

bool checkDatabase(const QString& path, QString* reason)
{
    Connection c;
    if (!c.open(path, Connection::OpenMode::ReadOnly))
        return refuse(reason, c.lastError());
    return checkDatabase(c, reason);
}

bool checkDatabase(Connection& c, QString* reason)
{
    // The probe reads no rows; a crafted schema still must not hold it up.
    if (c.queryTimeLimit() == 0)
        c.setQueryTimeLimit(probeTimeLimitMs);
    if (!checkSchemaObjects(c, reason))
        return false;
    static const char* const probes[] = {
        "select TitleRef, LanguageCode, TitleName, TitleNameSearch from Titles where 1=2",
        "select SentenceRef, LanguageCode, SentenceName from Sentences where 1=2",
        "select ID, LanguageName, Display from Languages where 1=2",
        ("select ID, TitleRef, NumberValue, HIN, Label, "
         "Class, Reference, DefaultValue, CC, PG, ADRClass from Substances where 1 = 2 and id = 0"),
    };
    for (const char* probe : probes) {
        Statement s = c.prepare(QString::fromLatin1(probe));
        if (s.isValid())
            (void)s.next();
        if (!s.isValid() || s.hasError())
            return refuse(reason, s.lastError());
    }
    return true;
}

bool openForIntegrityCheck(Connection& c, const QString& path, Connection::IntegrityCheck kind)
{
    if (!c.open(path, Connection::OpenMode::ReadOnly))
        return false;
    // The check visits the pages of every index again for each table: a cache that holds a
    // full-size database reads each page from the file once. No memory mapping, ever: a file cut
    // short while it is mapped (on a stick pulled out, a share, by another program) ends the
    // process instead of failing a read.
    (void)c.setPragma(QStringLiteral("cache_size"), -32768);
    // The full check verifies every cell's size itself; checking them again on each read only
    // doubles its cost (a third of the check on a full-size database).
    if (kind == Connection::IntegrityCheck::Full)
        (void)c.setPragma(QStringLiteral("cell_size_check"), qint64(0));
    return true;
}

QStringList integrityProblems(const QString& path, Connection::IntegrityCheck kind, int maxLines)
{
    Connection c;
    if (!openForIntegrityCheck(c, path, kind))
        return {c.lastError()};
    return c.integrityProblems(kind, maxLines);
}

QString unreadableDatabaseMessage(const QString& reason)
{
    return QStringLiteral("The database could not be read: ") + reason;
}

QString pathBesideProgram(const QString& fileName)
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder + fileName;
}

} // namespace db
