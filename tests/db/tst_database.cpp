#include "db/BackgroundCheck.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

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
        QVERIFY(c.exec(QStringLiteral("create table big (x); insert into big values (zeroblob(100000))")));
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

    // SQLite's own checks find what the start-up probe, which reads no row, lets pass.
    void integrityChecks_data()
    {
        QTest::addColumn<QString>("damaged"); // the index or table whose first page is damaged; empty: none
        QTest::addColumn<bool>("sound");
        QTest::newRow("sound file") << QString() << true;
        QTest::newRow("damaged index page") << "SubstancesByNumber" << false;
        QTest::newRow("damaged table page") << "SentenceCodes" << false;
    }
    void integrityChecks()
    {
        QFETCH(QString, damaged);
        QFETCH(bool, sound);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(createFilledDatabase(path));
        if (!damaged.isEmpty())
            QVERIFY(testsupport::damagePage(path, damaged));
        QVERIFY(db::checkDatabase(path));
        const QByteArray before = testsupport::readFile(path);
        for (const auto kind : {Connection::IntegrityCheck::Quick, Connection::IntegrityCheck::Full}) {
            const QStringList problems = db::integrityProblems(path, kind);
            QVERIFY2(problems.isEmpty() == sound, qPrintable(problems.join(QLatin1Char('\n'))));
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
        QVERIFY(createFilledDatabase(sound));
        QVERIFY(QFile::copy(sound, damaged));
        QVERIFY(testsupport::damagePage(damaged, QStringLiteral("TitlesByName")));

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
