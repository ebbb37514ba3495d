#include "db/BackgroundCheck.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "db/Session.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QScopeGuard>
#include <QtTest>

#include <sqlite3.h>

using db::Connection;

class TestDatabase : public QObject
{
    Q_OBJECT

    QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    // A database with a few rows in every table the pages below belong to.
    static bool createFilledDatabase(const QString& path)
    {
        if (!testsupport::createEmptyDatabase(path))
            return false;
        Connection c;
        return c.open(path)
            && c.exec(QStringLiteral("insert into Languages values (1, 'English', -1);"
                                     "insert into Titles values (10, 1, 'ACETONE', 'ACETONE');"
                                     "insert into Substances (ID, TitleRef, NumberValue, Reference) values (1, 10, 1090, 'C-1');"
                                     "insert into SentenceCodes values ('C-1', 'A1', 0);"
                                     "insert into Sentences values ('A1', 1, 'Keep upwind');"));
    }

    // A database with the schema and no rows, made once.
    QString emptyDatabase()
    {
        static QTemporaryDir dir;
        static const QString path = dir.filePath(QStringLiteral("empty.mdb"));
        if (!QFile::exists(path))
            (void)testsupport::createEmptyDatabase(path);
        return path;
    }

private slots:
    void dataAccessWorks() { QVERIFY(db::checkDataAccess()); }

    void statementBindsAndReadsBack()
    {
        Connection c;
        QVERIFY(c.openInMemory());
        QVERIFY(c.createSchema());
        db::Statement ins = c.prepare(QStringLiteral("insert into Sentences values (?, ?, ?)"));
        QVERIFY(ins.isValid());
        const QString hostile = QStringLiteral("it's 100% \"sure\" \\ <b>x</b>; drop table Titles; -- é ☢");
        QVERIFY(ins.bind(1, QStringLiteral("A1")).bind(2, 1).bind(3, hostile).exec());
        ins.reset();
        QVERIFY(ins.bind(1, QString()).bind(2, 1).bindNull(3).exec());
        db::Statement sel = c.prepare(QStringLiteral("select SentenceRef, SentenceName from Sentences order by rowid"));
        QVERIFY(sel.next());
        QCOMPARE(sel.text(QStringLiteral("sentencename")), hostile);
        QVERIFY(sel.next());
        QVERIFY(!sel.isNull(0)); // an empty text stays a text
        QCOMPARE(sel.text(0), QString());
        QVERIFY(sel.isNull(1));
        QVERIFY(!sel.value(1).isValid());
        QVERIFY(!sel.next());
        QVERIFY(!sel.hasError());
    }

    void schemaRefusesDuplicatesAndWrongTypes()
    {
        Connection c;
        QVERIFY(c.openInMemory());
        QVERIFY(c.createSchema());
        QVERIFY(c.exec(QStringLiteral("insert into Languages values (1, 'English', -1)")));
        QVERIFY(!c.exec(QStringLiteral("insert into Languages values (1, 'Again', 0)")));
        QVERIFY(!c.exec(QStringLiteral("insert into Titles values ('x', 1, 'A', 'A')")));
        QVERIFY(c.exec(QStringLiteral("insert into Sentences values ('A1', 1, 'a')")));
        QVERIFY(!c.exec(QStringLiteral("insert into Sentences values ('A1', 1, 'b')")));
        // Date rows may repeat.
        QVERIFY(c.exec(QStringLiteral("insert into Sentences values ('ddd', 0, '01-01-2004')")));
        QVERIFY(c.exec(QStringLiteral("insert into Sentences values ('ddd', 0, '01-01-2005')")));
        QVERIFY(!c.exec(QStringLiteral("insert into UITextStrings (LanguageCode) values (1), (1)")));
        QVERIFY(!c.exec(QString(QStringLiteral("insert into Titles values (1, 1, '%1', 'X')")).arg(QString(256, QLatin1Char('A')))));
    }

    void uiCollationSortsAsReadersExpect()
    {
        Connection c;
        QVERIFY(c.openInMemory());
        QVERIFY(c.exec(QStringLiteral("create table t (x text); insert into t values ('b'), ('A'), ('É'), ('e'), ('a'), ('F')")));
        db::Statement s = c.prepare(QStringLiteral("select x from t order by x collate UI"));
        QStringList order;
        while (s.next())
            order << s.text(0);
        QCOMPARE(order, (QStringList{"A", "a", "b", "e", "É", "F"}));
    }

    // Pragma names and keywords cannot be bound, so only plain words reach the statement.
    void pragmaByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keyword"); // empty: the number 100
        QTest::addColumn<bool>("set");
        QTest::newRow("number") << "cache_size" << "" << true;
        QTest::newRow("keyword") << "synchronous" << "OFF" << true;
        QTest::newRow("statement in the name") << "cache_size=1; drop table t; --" << "" << false;
        QTest::newRow("statement in the keyword") << "synchronous" << "OFF; drop table t" << false;
        QTest::newRow("quoted keyword") << "journal_mode" << "'MEMORY'" << false;
        QTest::newRow("empty name") << "" << "" << false;
        QTest::newRow("non-ASCII letters") << "cäche_size" << "" << false;
        QTest::newRow("unknown pragma: nothing happens") << "no_such_pragma" << "" << true;
    }
    void pragmaByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, keyword);
        QFETCH(bool, set);
        Connection c;
        QVERIFY(c.openInMemory());
        QVERIFY(c.exec(QStringLiteral("create table t (x)")));
        const bool result = keyword.isEmpty() ? c.setPragma(name, 100) : c.setPragma(name, keyword);
        QCOMPARE(result, set);
        QCOMPARE(c.lastError().isEmpty(), set);
        QVERIFY(c.prepare(QStringLiteral("select count(*) from t")).next());
    }

    void pageCountAndSize()
    {
        Connection c;
        QCOMPARE(c.pageCount(), qint64(0)); // not open
        QVERIFY(c.openInMemory());
        QVERIFY(c.createSchema());
        QVERIFY(c.pageCount() > 1);
        QVERIFY(c.setPragma(QStringLiteral("cache_size"), -2048));
        QCOMPARE(c.pragmaValue(QStringLiteral("cache_size")), qint64(-2048));
        const qint64 before = c.pageCount() * c.pageSize();
        // 100,000 bytes in rows no larger than a connection allows.
        QVERIFY(c.exec(QStringLiteral("create table big (x); with recursive n(i) as (select 1 union all select i + 1 "
                                      "from n where i < 20) insert into big select zeroblob(5000) from n")));
        QVERIFY(c.pageCount() * c.pageSize() >= before + 100000);
    }

    // The copy replaces the target's whole content, in memory and on disk alike.
    void copyToReplacesContent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.tmp"));
        QVERIFY(testsupport::createEmptyDatabase(path));
        Connection file;
        QVERIFY(file.open(path));
        QVERIFY(file.exec(QStringLiteral("insert into Languages values (1, 'English', -1)")));
        Connection memory;
        QVERIFY(memory.openInMemory());
        QVERIFY(memory.exec(QStringLiteral("create table Leftover (x)")));
        QString error;
        QVERIFY2(file.copyTo(memory, &error), qPrintable(error));
        QVERIFY(!memory.prepare(QStringLiteral("select * from Leftover")).isValid());
        QVERIFY(memory.exec(QStringLiteral("insert into Languages values (2, 'Deutsch', -1)")));
        QVERIFY2(memory.copyTo(file, &error), qPrintable(error));
        file.close();
        QVERIFY(db::checkDatabase(path));
        QVERIFY(file.open(path, Connection::OpenMode::ReadOnly));
        db::Statement s = file.prepare(QStringLiteral("select group_concat(LanguageName, ',') from Languages"));
        QVERIFY(s.next());
        QCOMPARE(s.text(0), QStringLiteral("English,Deutsch"));

        Connection closed;
        QVERIFY(!file.copyTo(closed, &error));
        QVERIFY(!error.isEmpty());
    }

    void probe_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("usable");
        QTest::newRow("full schema") << QString() << true;
        QTest::newRow("missing PG") << "alter table Substances drop column PG" << false;
        QTest::newRow("missing Titles") << "drop table Titles" << false;
        QTest::newRow("missing Languages.Display") << "alter table Languages drop column Display" << false;
        QTest::newRow("missing UITextStrings") << "drop table UITextStrings" << true;
        QTest::newRow("missing SentenceCodes") << "drop table SentenceCodes" << true;
    }
    void probe()
    {
        QFETCH(QString, sql);
        QFETCH(bool, usable);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(testsupport::createEmptyDatabase(path));
        if (!sql.isEmpty()) {
            Connection c;
            QVERIFY(c.open(path));
            QVERIFY2(c.exec(sql), qPrintable(c.lastError()));
        }
        const QByteArray before = testsupport::readFile(path);
        QCOMPARE(db::checkDatabase(path), usable);
        QCOMPARE(testsupport::readFile(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Vantori.mdb")});
    }

    void probeCreatesNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // null = no file, "dir" = a folder
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("folder") << QByteArray("dir");
        QTest::newRow("text file") << QByteArray("#VANTORIS|1.00\n");
        QTest::newRow("empty file") << QByteArray("");
    }
    void probeCreatesNothing()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        if (content == "dir")
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Vantori.mdb")));
        else if (!content.isNull())
            QVERIFY(testsupport::writeFile(path, content));
        const QStringList before = filesIn(dir.path());
        QVERIFY(!db::checkDatabase(path));
        QCOMPARE(filesIn(dir.path()), before);
        if (!content.isNull() && content != "dir")
            QCOMPARE(testsupport::readFile(path), content);
    }

    void compactionWritesANewFile()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("Vantori.tmp"));
        const QString dst = dir.filePath(QStringLiteral("it's Vantori.tmp1"));
        QVERIFY(testsupport::createEmptyDatabase(src));
        {
            Connection c;
            QVERIFY(c.open(src));
            QVERIFY(c.exec(QStringLiteral("insert into Languages values (1, 'English', -1)")));
        }
        QString error;
        QVERIFY2(db::compactInto(src, dst, &error), qPrintable(error));
        QVERIFY(db::checkDatabase(dst));
        Connection c;
        QVERIFY(c.open(dst, Connection::OpenMode::ReadOnly));
        db::Statement s = c.prepare(QStringLiteral("select LanguageName from Languages"));
        QVERIFY(s.next());
        QCOMPARE(s.text(0), QStringLiteral("English"));
        // An existing target is refused rather than overwritten.
        QVERIFY(!db::compactInto(src, dst, &error));
        QVERIFY(!error.isEmpty());
    }

    // SQLite's own checks find what the start-up probe, which reads no row, lets pass; only the full
    // check finds an index that no longer agrees with its table (a search by UN number then misses
    // the substance, or shows it under another number).
    void integrityChecks_data()
    {
        QTest::addColumn<QString>("damaged"); // the index or table whose first page is damaged; empty: none
        QTest::addColumn<bool>("keyOnly");    // instead, one key of that index changed
        QTest::addColumn<bool>("sound");      // to the full check
        QTest::addColumn<bool>("quickSees");  // the quick check finds the damage too
        QTest::newRow("sound file") << QString() << false << true << false;
        QTest::newRow("damaged index page") << "SubstancesByNumber" << false << false << true;
        QTest::newRow("damaged table page") << "SentenceCodes" << false << false << true;
        QTest::newRow("index key that disagrees with its table") << "SubstancesByNumber" << true << false << false;
    }
    void integrityChecks()
    {
        QFETCH(QString, damaged);
        QFETCH(bool, keyOnly);
        QFETCH(bool, sound);
        QFETCH(bool, quickSees);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(createFilledDatabase(path));
        if (keyOnly)
            QVERIFY(testsupport::changeIndexKey(path, damaged, 1090, 1091));
        else if (!damaged.isEmpty())
            QVERIFY(testsupport::damagePage(path, damaged));
        QVERIFY(db::checkDatabase(path));
        const QByteArray before = testsupport::readFile(path);
        for (const auto kind : {Connection::IntegrityCheck::Quick, Connection::IntegrityCheck::Full}) {
            const QStringList problems = db::integrityProblems(path, kind);
            const bool expectSound = kind == Connection::IntegrityCheck::Full ? sound : sound || !quickSees;
            QVERIFY2(problems.isEmpty() == expectSound, qPrintable(problems.join(QLatin1Char('\n'))));
            if (keyOnly && kind == Connection::IntegrityCheck::Full)
                QVERIFY2(problems.join(QLatin1Char('\n')).contains(QStringLiteral("missing from index SubstancesByNumber")),
                         qPrintable(problems.join(QLatin1Char('\n'))));
            Connection c;
            QVERIFY(c.open(path, Connection::OpenMode::ReadOnly));
            QVERIFY(c.integrityProblems(kind, 1).size() <= 1);
        }
        QCOMPARE(testsupport::readFile(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Vantori.mdb")});
    }

    void integrityCheckOfNoDatabase()
    {
        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
        QVERIFY(testsupport::writeFile(junk, QByteArray(8192, 'x')));
        QVERIFY(!db::integrityProblems(junk, Connection::IntegrityCheck::Quick).isEmpty());
        QVERIFY(!db::integrityProblems(dir.filePath(QStringLiteral("missing.mdb")), Connection::IntegrityCheck::Quick)
                     .isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.mdb"))));
    }

    // One result per check, on this thread; a cancelled check's result never comes.
    void backgroundCheck()
    {
        QTemporaryDir dir;
        const QString sound = dir.filePath(QStringLiteral("sound.mdb"));
        const QString damaged = dir.filePath(QStringLiteral("damaged.mdb"));
        const QString wrongKey = dir.filePath(QStringLiteral("wrongkey.mdb"));
        QVERIFY(createFilledDatabase(sound));
        QVERIFY(QFile::copy(sound, damaged));
        QVERIFY(testsupport::damagePage(damaged, QStringLiteral("TitlesByName")));
        QVERIFY(QFile::copy(sound, wrongKey));
        QVERIFY(testsupport::changeIndexKey(wrongKey, QStringLiteral("SubstancesByNumber"), 1090, 1091));

        db::BackgroundCheck check;
        QSignalSpy spy(&check, &db::BackgroundCheck::finished);
        check.start(damaged);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), damaged);
        QVERIFY(!spy.at(0).at(1).toStringList().isEmpty());


        check.start(sound);
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(1).toStringList(), QStringList());

        check.start(damaged);
        check.cancel();
        QCoreApplication::processEvents();
        check.start(sound);
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).toString(), sound);

        // The full check: an index that disagrees with its table is damage too.
        check.start(wrongKey);
        QTRY_COMPARE(spy.count(), 4);
        QVERIFY(spy.at(3).at(1).toStringList().join(QLatin1Char('\n')).contains(QStringLiteral("missing from index")));
    }

    // Every way of opening gives the same defensive connection.
    void defensiveSettings_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("answer"); // the first value of the last statement; empty: it fails
        QTest::newRow("views are not used") << "create view v as select 1; select * from v" << QString();
        QTest::newRow("triggers do not fire")
            << "create table t (x); create table seen (x); "
               "create trigger w after insert on t begin insert into seen values (1); end; "
               "insert into t values (1); select count(*) from seen"
            << "0";
        QTest::newRow("no extension is loaded") << "select load_extension('libc.so.6')" << QString();
        QTest::newRow("the schema is not writable")
            << "pragma writable_schema = on; create table t (x); "
               "update sqlite_schema set sql = 'create table t (y)' where name = 't'; "
               "select count(*) from sqlite_schema where sql = 'create table t (y)'"
            << "0";
        QTest::newRow("schema functions are not trusted") << "pragma trusted_schema" << "0";
        QTest::newRow("cell sizes are checked") << "pragma cell_size_check" << "1";
        // Our longest row, a language's UI texts, is under 26,000 bytes: a longer text is no data of ours.
        QTest::newRow("a text over the value limit is too big")
            << QStringLiteral("select length(zeroblob(%1))").arg(db::maxValueBytes + 1) << QString();
        QTest::newRow("a text at the value limit is not")
            << QStringLiteral("select length(zeroblob(%1))").arg(db::maxValueBytes) << QString::number(db::maxValueBytes);
        QTest::newRow("a text made longer than the limit is too big")
            << "select length(printf('%.*c', 20000, 'x') || printf('%.*c', 20000, 'x'))" << QString();
        QTest::newRow("a statement of over 100 kB is too long")
            << "select '" + QString(100000, QLatin1Char('x')) + "'" << QString();
        QTest::newRow("expressions nest at most 100 deep")
            << "select 1" + QStringLiteral(" + 1").repeated(150) << QString();
        QTest::newRow("compound selects of at most 10 terms")
            << "select 1" + QStringLiteral(" union all select 1").repeated(10) << QString();
        QTest::newRow("results of at most 100 columns") << "select 1" + QStringLiteral(", 1").repeated(100) << QString();
    }
    void defensiveSettings()
    {
        QFETCH(QString, sql);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(QFile::copy(emptyDatabase(), path));
        Connection file;
        QVERIFY(file.open(path));
        Connection memory;
        QVERIFY(memory.openInMemory());
        Connection image;
        QVERIFY(image.openImage(testsupport::readFile(path)));
        for (Connection* c : {&file, &memory, &image}) {
            // The image is read-only: what it must write goes into a temporary table.
            const QString text = c == &image ? QString(sql).replace(QStringLiteral("create table"),
                                                                    QStringLiteral("create temp table"))
                                             : sql;
            // The statements before the last may fail: the answer tells what they achieved.
            const qsizetype last = text.lastIndexOf(QLatin1Char(';'));
            if (last >= 0)
                (void)c->exec(text.left(last));
            db::Statement s = c->prepare(text.mid(last + 1));
            const bool row = s.next();
            QCOMPARE(row ? s.text(0) : QString(), answer);
            QCOMPARE(row, !answer.isEmpty());
        }
    }

    // A crafted file must not be read through memory mapping, not even by the main window's
    // connection, which keeps the file in its cache.
    void noMemoryMappedReads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(testsupport::createEmptyDatabase(path));
        db::Session session;
        session.connect(path, 1);
        db::Statement s = session.connection().prepare(QStringLiteral("pragma mmap_size"));
        QVERIFY(s.next());
        QCOMPARE(s.integer(0), qint64(0));
        QCOMPARE(session.connection().queryTimeLimit(), db::Session::queryTimeLimitMs);
    }

    // The check's own connection maps nothing either: a file cut short while it is read makes the
    // check report damage, where a mapped file would end the process (SIGBUS). The cut is made while
    // the check's read transaction holds the file, as another program or a pulled stick would.
    void fileShrinkingUnderTheCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(createFilledDatabase(path));
        {
            Connection c;
            QVERIFY(c.open(path));
            // Enough pages that half of the file holds only some of them.
            QVERIFY(c.exec(QStringLiteral("with recursive n(i) as (select 2 union all select i + 1 from n where i < 3000) "
                                          "insert into Sentences select 'S' || i, 1, printf('%.*c', 200, 'x') from n")));
        }
        for (const auto kind : {Connection::IntegrityCheck::Quick, Connection::IntegrityCheck::Full}) {
            QTemporaryDir work;
            const QString copy = work.filePath(QStringLiteral("Vantori.mdb"));
            QVERIFY(QFile::copy(path, copy));
            Connection c;
            QVERIFY(db::openForIntegrityCheck(c, copy, kind));
            QCOMPARE(c.pragmaValue(QStringLiteral("mmap_size")), qint64(0));
            QVERIFY(c.exec(QStringLiteral("begin")));
            db::Statement first = c.prepare(QStringLiteral("select count(*) from Languages"));
            QVERIFY(first.next());
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(file.size() / 2));
            file.close();
            const QStringList problems = c.integrityProblems(kind);
            QVERIFY(!problems.isEmpty());
        }
    }

    // Every name given is a plain file name: neither a URI ("file:...?mode=memory", read by SQLite
    // built to take URIs) nor the in-memory database. What is created is a file of that very name.
    void fileNamesArePlain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("URI asking for memory") << "file:new.mdb?mode=memory";
        QTest::newRow("URI of another file") << "file:other.mdb";
        QTest::newRow("in-memory name") << ":memory:";
    }
    void fileNamesArePlain()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        {
            Connection c;
            QVERIFY2(c.open(name, Connection::OpenMode::ReadWriteCreate), qPrintable(c.lastError()));
            QVERIFY(c.createSchema());
        }
        QCOMPARE(filesIn(dir.path()), QStringList{name});
        QVERIFY(db::checkDatabase(name));
        QVERIFY(db::integrityProblems(name, Connection::IntegrityCheck::Full).isEmpty());
        // Read as the file of that name, not as the file the URI would name.
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("other.mdb")), "junk"));
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("new.mdb")), "junk"));
        QVERIFY(db::checkDatabase(name));
    }

    // A database in WAL mode keeps part of its content in a "-wal" file beside it, and reading it
    // writes a "-shm" file there: neither is read or made. The file is refused with the reason.
    void writeAheadLogIsRefused_data()
    {
        QTest::addColumn<bool>("header"); // the header says WAL; else a log lies beside an ordinary file
        QTest::newRow("WAL in the header") << true;
        QTest::newRow("a log beside the file") << false;
    }
    void writeAheadLogIsRefused()
    {
        QFETCH(bool, header);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(createFilledDatabase(path));
        if (header) {
            // By SQLite's defaults, as a file from elsewhere would come; closing folds the log in.
            sqlite3* other = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "pragma journal_mode = wal", nullptr, nullptr, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_close(other), SQLITE_OK);
        } else {
            QVERIFY(testsupport::writeFile(path + QStringLiteral("-wal"), QByteArray(64, 'w')));
        }
        QCOMPARE(testsupport::readFile(path).at(18) == 2, header);
        const QStringList files = filesIn(dir.path());
        QVERIFY(!files.contains(QStringLiteral("Vantori.mdb-shm")));
        QString reason;
        QVERIFY(!db::checkDatabase(path, &reason));
        QVERIFY2(reason.contains(header ? QStringLiteral("WAL mode") : QStringLiteral("write-ahead log")), qPrintable(reason));
        Connection c;
        QVERIFY(!c.open(path, Connection::OpenMode::ReadWrite));
        QVERIFY(!db::integrityProblems(path, Connection::IntegrityCheck::Full).isEmpty());
        db::Session session;
        session.connect(path, 1);
        QVERIFY(session.languages().isEmpty());
        QCOMPARE(filesIn(dir.path()), files);
    }

    // Should a file turn to WAL mode after it was opened, its log is still never read: SQLite's
    // opening of it is refused, and the reading fails rather than show what the log holds.
    void writeAheadLogNeverOpened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(createFilledDatabase(path));
        Connection c;
        QVERIFY(c.open(path, Connection::OpenMode::ReadOnly));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "pragma journal_mode = wal; insert into Languages values (2, 'Deutsch', -1)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        db::Statement s = c.prepare(QStringLiteral("select count(*) from Languages"));
        QVERIFY(!s.next());
        QVERIFY(s.hasError() || !s.isValid());
    }

    // A statement stopped for its time fails like any other, with the reason, and the connection
    // goes on working.
    void timeLimitStopsAStatement()
    {
        Connection c;
        QVERIFY(c.openInMemory());
        QCOMPARE(c.queryTimeLimit(), 0);
        c.setQueryTimeLimit(20);
        QCOMPARE(c.queryTimeLimit(), 20);
        const QString endless =
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n");
        db::Statement s = c.prepare(endless);
        QVERIFY(!s.next());
        QVERIFY(s.hasError());
        QCOMPARE(s.lastError(), db::queryTimeoutMessage());
        QVERIFY(!c.exec(endless));
        QCOMPARE(c.lastError(), db::queryTimeoutMessage());
        // Rows handed out one by one count towards the same run.
        db::Statement rows = c.prepare(
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) select i from n"));
        while (rows.next()) {
        }
        QCOMPARE(rows.lastError(), db::queryTimeoutMessage());
        db::Statement after = c.prepare(QStringLiteral("select 42"));
        QVERIFY(after.next());
        QCOMPARE(after.integer(0), qint64(42));
        // A failure of another kind keeps its own description.
        QVERIFY(!c.exec(QStringLiteral("select * from nowhere")));
        QVERIFY(c.lastError().contains(QStringLiteral("no such table")));
    }

    void defaultTimeLimitAppliesToNewConnections()
    {
        Connection::setDefaultQueryTimeLimit(1500);
        Connection c;
        QVERIFY(c.openInMemory());
        Connection::setDefaultQueryTimeLimit(0);
        QCOMPARE(c.queryTimeLimit(), 1500);
        Connection d;
        QVERIFY(d.openInMemory());
        QCOMPARE(d.queryTimeLimit(), 0);
    }

    void imageOfADatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(testsupport::createEmptyDatabase(path));
        Connection image;
        QVERIFY(image.openImage(testsupport::readFile(path)));
        QVERIFY(db::checkDatabase(image));
        QVERIFY(!image.exec(QStringLiteral("insert into Languages values (1, 'English', -1)"))); // read-only
        for (const QByteArray& junk : {QByteArray(), QByteArray("not a database at all")}) {
            Connection c;
            QVERIFY(c.openImage(junk));
            QString reason;
            QVERIFY(!db::checkDatabase(c, &reason));
            QVERIFY(!reason.isEmpty());
        }
    }

    void pathBesideProgram()
    {
        const QString p = db::pathBesideProgram(QStringLiteral("Vantori.mdb"));
        QVERIFY(p.endsWith(QDir::separator() + QStringLiteral("Vantori.mdb")));
        QVERIFY(!p.contains(QString(QDir::separator()) + QDir::separator()));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
