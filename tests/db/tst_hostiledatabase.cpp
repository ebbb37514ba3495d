// Database files made to harm: each is refused by the probe, or read with errors for answers, and
// never hangs or crashes the reading paths of the program.
#include "ReadThrough.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "db/Session.h"
#include "search/SearchQuery.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sqlite3.h>

namespace {

enum class Outcome {
    Refused, // the probe refuses the file
    Errors,  // the probe lets it pass; reading it answers with errors
    Reads,   // an ordinary database: searches find rows, cards compose
};

// What a fuzzer's input came to against what is known of it (an Outcome, or -1: it only has to
// come back).
void compareOutcome(bool accepted, const testsupport::ReadThrough& read, int outcome)
{
    if (outcome < 0)
        return;
    QCOMPARE(accepted, Outcome(outcome) != Outcome::Refused);
    if (Outcome(outcome) == Outcome::Reads) {
        QVERIFY2(read.errors.isEmpty(), qPrintable(read.errors.join(QLatin1Char('\n'))));
        QVERIFY(read.rows > 0 && read.cards > 0);
    } else if (Outcome(outcome) == Outcome::Errors) {
        QVERIFY(!read.errors.isEmpty());
    }
}

// Runs `sql` on the file with SQLite's defaults, as whoever crafted it would.
QString craft(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString error;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
    } else {
        error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return error;
}

// Writes `bytes` over the file at `offset`; a negative offset cuts the file to -offset bytes.
bool patch(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    if (offset < 0)
        return f.resize(-offset);
    return f.seek(offset) && f.write(bytes) == bytes.size();
}

QString columns(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("c%1").arg(i);
    return list.join(QLatin1Char(','));
}

} // namespace

class TestHostileDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demo; // the demonstration database, made once

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_demo = m_dir.filePath(QStringLiteral("demo.mdb"));
        QString error;
        const QByteArray data = testsupport::readFile(testsupport::sourceDir() + QStringLiteral("/data/va-demo.dat"));
        QVERIFY2(testsupport::createDatabaseFromData(m_demo, data, &error), qPrintable(error));
    }

    void hostileFile_data()
    {
        QTest::addColumn<QString>("sql");        // crafting statements, run with SQLite's defaults
        QTest::addColumn<qint64>("offset");      // then bytes written at this offset (negative: cut)
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("why");        // part of the probe's reason or of a reading error

        const QString substancesColumns = QStringLiteral(
            "i as ID, 1 as TitleRef, i as NumberValue, '33' as HIN, '3' as Label, '3' as Class, 'C-1' as Reference, "
            "0 as DefaultValue, 'F1' as CC, 'II' as PG, '3' as ADRClass");
        QTest::newRow("view in place of Substances, over an endless recursive query")
            << "drop table Substances; create view Substances as with recursive n(i) as (select 1 union all "
               "select i + 1 from n) select " + substancesColumns + " from n;"
            << qint64(0) << QByteArray() << Outcome::Refused << "'Substances' is a view";
        QTest::newRow("view in place of UITextStrings, a table the probe does not read")
            << "drop table UITextStrings; create view UITextStrings as select 1 as LanguageCode;" << qint64(0)
            << QByteArray() << Outcome::Refused << "'UITextStrings' is a view";
        QTest::newRow("view that the schema calls a table")
            << "drop table Substances; create view Substances as select " + substancesColumns
                   + " from (select 1 as i); pragma writable_schema = on; "
                     "update sqlite_schema set type = 'table' where name = 'Substances';"
            << qint64(0) << QByteArray() << Outcome::Refused << "malformed";
        QTest::newRow("trigger on Titles")
            << "create table Seen (x); create trigger Watch after delete on Titles begin "
               "insert into Seen values (old.TitleName); end;"
            << qint64(0) << QByteArray() << Outcome::Refused << "trigger ('Watch')";
        QTest::newRow("full-text virtual table in place of Titles")
            << "drop table Titles; create virtual table Titles using fts5(TitleRef, LanguageCode, TitleName, "
               "TitleNameSearch); insert into Titles values (1, 1, 'ACETONE', 'ACETONE');"
            << qint64(0) << QByteArray() << Outcome::Refused << "'Titles' is a virtual table";
        QTest::newRow("spatial virtual table in place of SentenceCodes")
            << "drop table SentenceCodes; create virtual table sentencecodes using rtree(id, a, b);" << qint64(0)
            << QByteArray() << Outcome::Refused << "'sentencecodes' is a virtual table";
        QTest::newRow("a table of 2000 columns")
            << "create table Wide (" + columns(2000) + ");" << qint64(0) << QByteArray() << Outcome::Refused
            << "too many columns";
        QTest::newRow("a schema entry longer than any statement may be")
            << "create table Long (x check (x <> '" + QString(150000, QLatin1Char('x')) + "'));" << qint64(0)
            << QByteArray() << Outcome::Refused << "too big";
        QTest::newRow("10 MB text in a title")
            << "pragma ignore_check_constraints = on; update Titles set TitleName = printf('%.*c', 10000000, 'A'), "
               "TitleNameSearch = 'A' where rowid = (select min(rowid) from Titles where LanguageCode = 1);"
            << qint64(0) << QByteArray() << Outcome::Errors << "too big";
        QTest::newRow("every substance under one name reference of many names")
            << "drop table Titles; create table Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch); "
               "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
               "insert into Titles select 1, 1, 'A' || i, 'A' || i from n; update Substances set TitleRef = 1;"
            << qint64(0) << QByteArray() << Outcome::Errors << "more than 32767 rows";
        QTest::newRow("pages of 512 bytes") << "pragma page_size = 512; vacuum;" << qint64(0) << QByteArray()
                                            << Outcome::Reads << QString();
        QTest::newRow("pages of 65536 bytes") << "pragma page_size = 65536; vacuum;" << qint64(0) << QByteArray()
                                              << Outcome::Reads << QString();
        QTest::newRow("page size that is no power of two")
            << QString() << qint64(16) << QByteArray::fromHex("0bb8") << Outcome::Refused << "not a database";
        QTest::newRow("page size smaller than the pages written")
            << QString() << qint64(16) << QByteArray::fromHex("0400") << Outcome::Refused << "malformed";
        QTest::newRow("reserved space that leaves too little of each page")
            << "pragma page_size = 512; vacuum;" << qint64(20) << QByteArray::fromHex("ff") << Outcome::Refused
            << "not a database";
        QTest::newRow("file cut in the middle of a page")
            << QString() << qint64(-(3 * 4096 + 100)) << QByteArray() << Outcome::Refused << "malformed";
        QTest::newRow("a page of the substances overwritten with noise")
            << QString() << qint64(19 * 4096) << QByteArray(4096, 'Z') << Outcome::Errors << "malformed";
    }

    void hostileFile()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(QFile::copy(m_demo, path));
        if (!sql.isEmpty()) {
            const QString error = craft(path, sql);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        if (offset != 0 || !bytes.isEmpty())
            QVERIFY(patch(path, offset, bytes));

        QString reason;
        const bool usable = db::checkDatabase(path, &reason);
        QCOMPARE(usable, outcome != Outcome::Refused);
        if (!usable)
            QVERIFY2(reason.contains(why), qPrintable(reason));

        // The same verdict on the file's image in memory, as the fuzzer loads it.
        db::Connection image;
        QVERIFY(image.openImage(testsupport::readFile(path)));
        QString imageReason;
        QCOMPARE(db::checkDatabase(image, &imageReason), usable);
        QCOMPARE(imageReason, reason);

        // Past the probe (or without it) every reading path comes back, with rows or with errors.
        db::Session session;
        session.connect(path, 1);
        const testsupport::ReadThrough read = testsupport::readThrough(session, 1);
        switch (outcome) {
        case Outcome::Reads:
            QVERIFY2(read.errors.isEmpty(), qPrintable(read.errors.join(QLatin1Char('\n'))));
            QVERIFY(read.rows > 0);
            QVERIFY(read.cards > 0);
            break;
        case Outcome::Errors:
            QVERIFY2(read.errors.join(QLatin1Char('\n')).contains(why), qPrintable(read.errors.join(QLatin1Char('\n'))));
            break;
        case Outcome::Refused:
            break; // what is left of the file may still be read: it came back, with or without errors
        }
    }

    // The fuzzer's seeds, and every input it found a fault with (kept beside them), go through the
    // fuzzer's own path and come back.
    void fuzzerInputs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("outcome"); // an Outcome, or -1 for a kept find: it only has to come back
        const QDir corpus(testsupport::sourceDir() + QStringLiteral("/fuzz/corpus/database"));
        const QMap<QString, Outcome> known = {
            {QStringLiteral("small.mdb"), Outcome::Reads},     {QStringLiteral("bigtext.mdb"), Outcome::Errors},
            {QStringLiteral("view.mdb"), Outcome::Refused},    {QStringLiteral("trigger.mdb"), Outcome::Refused},
            {QStringLiteral("virtual.mdb"), Outcome::Refused},
        };
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        for (const QString& name : known.keys())
            QVERIFY2(files.contains(name), qPrintable(name));
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << corpus.filePath(name) << (known.contains(name) ? int(known.value(name)) : -1);
    }

    void fuzzerInputs()
    {
        QFETCH(QString, file);
        QFETCH(int, outcome);
        testsupport::ReadThrough read;
        const bool accepted = testsupport::readImage(testsupport::readFile(file), &read);
        compareOutcome(accepted, read, outcome);
    }

    // The file fuzzer's seeds and kept finds, through its own path: a file on the disk, with a
    // journal or a log beside it or cut short while it is read. A file in WAL mode is refused.
    void fileFuzzerInputs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("outcome"); // an Outcome, or -1: it only has to come back
        const QDir corpus(testsupport::sourceDir() + QStringLiteral("/fuzz/corpus/database_file"));
        const QMap<QString, Outcome> known = {
            {QStringLiteral("small.mdb"), Outcome::Reads},
            {QStringLiteral("small-wal.mdb"), Outcome::Refused},
            {QStringLiteral("small-shrinking.mdb"), Outcome::Errors},
        };
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        for (const QString& name : known.keys())
            QVERIFY2(files.contains(name), qPrintable(name));
        QVERIFY(files.contains(QStringLiteral("small-journal.mdb")));
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << corpus.filePath(name) << (known.contains(name) ? int(known.value(name)) : -1);
    }

    void fileFuzzerInputs()
    {
        QFETCH(QString, file);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        testsupport::ReadThrough read;
        const bool accepted = testsupport::readDatabaseFile(dir.path(), testsupport::readFile(file), &read);
        // Nothing is made beside the file: no log index, whatever the file says of itself.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Vantori.mdb-shm"))));
        compareOutcome(accepted, read, outcome);
    }

    // A byte of the index of UN numbers changed: every page is well formed, so the probe and the
    // quick check let it pass, and a search by number misses the substance or shows it under
    // another number. The full check, which `check` and the program's background check run, finds it.
    void indexDisagreeingWithItsTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(QFile::copy(m_demo, path));
        QVERIFY(testsupport::changeIndexKey(path, QStringLiteral("SubstancesByNumber"), 1090, 1091));
        QVERIFY(db::checkDatabase(path));
        QVERIFY(db::integrityProblems(path, db::Connection::IntegrityCheck::Quick).isEmpty());
        const QStringList problems = db::integrityProblems(path, db::Connection::IntegrityCheck::Full);
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(QStringLiteral("missing from index SubstancesByNumber")),
                 qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The update writes into a copy of the file: a trigger it carries must not run even where the
    // probe is not asked first.
    void fileTriggersNeverRun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.tmp"));
        QVERIFY(QFile::copy(m_demo, path));
        QCOMPARE(craft(path, QStringLiteral("create table Seen (x); create trigger Watch after delete on Titles "
                                            "begin insert into Seen values (old.TitleName); end;")),
                 QString());
        db::Connection c;
        QVERIFY(c.open(path, db::Connection::OpenMode::ReadWrite));
        QVERIFY2(c.exec(QStringLiteral("delete from Titles")), qPrintable(c.lastError()));
        db::Statement s = c.prepare(QStringLiteral("select count(*) from Seen"));
        QVERIFY(s.next());
        QCOMPARE(s.integer(0), qint64(0));
    }

    // A search that works too long comes back as an ordinary search error with the reason.
    void slowSearchIsStopped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(QFile::copy(m_demo, path));
        // Every substance under one reference with thousands of names, and no index for the order:
        // the search sorts hundreds of thousands of rows before it can give the first.
        QCOMPARE(craft(path, QStringLiteral(
                                 "drop table Titles; create table Titles (TitleRef, LanguageCode, TitleName, "
                                 "TitleNameSearch); with recursive n(i) as (select 1 union all select i + 1 from n "
                                 "where i < 3000) insert into Titles select 1, 1, 'A' || i, 'A' || i from n; "
                                 "update Substances set TitleRef = 1; drop index SubstancesByNumber;")),
                 QString());
        QVERIFY(db::checkDatabase(path));
        db::Session session;
        session.connect(path, 1);
        QCOMPARE(session.connection().queryTimeLimit(), db::Session::queryTimeLimitMs);
        session.connection().setQueryTimeLimit(1);
        search::SearchCriteria criteria;
        criteria.nameText = QStringLiteral("A");
        const search::SearchResult result =
            search::runSearch(session.connection(), criteria, 1, search::defaultColumnOrder());
        QCOMPARE(result.error, db::queryTimeoutMessage());
        QCOMPARE(result.count, 0);
    }
};

QTEST_MAIN(TestHostileDatabase)
#include "tst_hostiledatabase.moc"
