#include "db/DatabaseChecks.h"

#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>

namespace db {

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

bool checkDatabase(const QString& path)
{
    Connection c;
    if (!c.open(path, Connection::OpenMode::ReadOnly))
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
        if (!s.isValid())
            return false;
        (void)s.next();
        if (s.hasError())
            return false;
    }
    return true;
}

QStringList integrityProblems(const QString& path, Connection::IntegrityCheck kind, int maxLines)
{
    Connection c;
    if (!c.open(path, Connection::OpenMode::ReadOnly))
        return {c.lastError()};
    // The check visits the pages of every index again for each table. Mapped into memory, the
    // file is read once and no page is copied; a cache that holds a full-size database serves
    // where mapping is not to be had.
    (void)c.setPragma(QStringLiteral("mmap_size"), qint64(256) << 20);
    (void)c.setPragma(QStringLiteral("cache_size"), -32768);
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
