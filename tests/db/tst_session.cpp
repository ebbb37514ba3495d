/*
 * Builds small database files in one temporary directory, connects a db::Session to them and
 * compares what the session then holds: the sorted lists, the languages, the interface texts and
 * the database date. The tests share that directory, so they give their files distinct names, with
 * the data tag worked in where a test runs once per row. Lists belong to the current connect and
 * are replaced by the next one, while the date stays in the session. That is why the date tests
 * set or load a known date before the connect they check.
 */
#include "db/Session.h"

#include "common/DateText.h"
#include "search/SearchFixture.h"
#include "update/UpdateWorkflow.h"

#include <QtTest>

class TestSession : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString makeDatabase(const QString& name, const fixture::Options& options = {})
    {
        const QString path = m_dir.filePath(name);
        // QVERIFY expands to a plain return, which would not compile in a function returning
        // QString, so it sits in a lambda. A failure leaves just the lambda: it is recorded, the
        // path is still returned and the test runs on.
        [&] { QVERIFY(fixture::createDatabase(path, options)); }();
        return path;
    }

    // Keeps the order and any duplicates of the session's list, so a comparison with the result
    // also checks sorting and merging.
    static QStringList names(const db::Session& s)
    {
        QStringList list;
        for (const db::NameEntry& e : s.names())
            list << e.name;
        return list;
    }

private slots:
    void listsAfterConnect()
    {
        db::Session s;
        s.connect(makeDatabase(QStringLiteral("lists.mdb")), 1);
        QVERIFY(s.connection().isOpen());
        // The lists start with an empty entry. Numbers are padded to four digits, so 12 stands as
        // "0012" and text order agrees with number order here.
        QCOMPARE(s.unNumbers(), (QStringList{"", "0012", "0042", "1001", "1005", "1090", "1114", "1155", "1436",
                                             "1541", "2790"}));
        // These sort as text, not as numbers: "239" comes before "30" because "3" in second place
        // is not reached until the first characters, "2" and "3", have decided.
        QCOMPARE(s.hins(), (QStringList{"", "239", "268", "30", "33", "423", "60", "80"}));
        QCOMPARE(s.adrLabels(), (QStringList{"", "2.1", "2.3+8", "3", "4.3+4.2", "6.1", "8"}));
        QCOMPARE(s.tavcs(), (QStringList{"", "T201", "T205", "T301", "T302", "T403", "T602", "T801"}));
        // One entry per distinct name; case ignored and accented letters beside their base letter.
        QCOMPARE(names(s), (QStringList{"", "100% PURE_OIL", "Acetic acid solution", "ACETONE",
                                        "ACETONE CYANOHYDRIN, STABILIZED", "ACETYLENE, DISSOLVED", "ammonia",
                                        "BENZENE", "ÉTHER", "O'BRIEN \"X\" \\ <b>BOLD</b>", "ZINC POWDER"}));
        // The ids 1, 2 and 4 have a gap, so a position in the list must not be taken for a
        // language id.
        QCOMPARE(s.languages().size(), 3);
        QCOMPARE(s.languages().at(0).id, 1);
        QCOMPARE(s.languages().at(1).id, 2);
        QCOMPARE(s.languages().at(1).name, QStringLiteral("Français"));
        QCOMPARE(s.languages().at(2).id, 4);
        QCOMPARE(s.databaseDate(), QDate(2024, 3, 15));
        QVERIFY(s.uiTexts().present);
        QCOMPARE(s.uiTexts().text(QStringLiteral("TAV")).value_or(QString()), QStringLiteral("Card"));
    }

    // Connecting merges titles of the same name into one entry, but reloadNameList lists them all.
    // ACETONE belongs to titles 1 and 8, so it appears once after connect and twice after the
    // reload.
    void languageChangeListsEveryTitle()
    {
        db::Session s;
        s.connect(makeDatabase(QStringLiteral("lang.mdb")), 1);
        s.reloadNameList(1);
        int acetone = 0;
        for (const db::NameEntry& e : s.names()) {
            if (e.name == QLatin1String("ACETONE")) {
                ++acetone;
                QVERIFY(e.titleRef == 1 || e.titleRef == 8);
            }
        }
        QCOMPARE(acetone, 2);
        // The empty first entry carries title 0, which sets it apart from the entries of real
        // titles.
        QCOMPARE(s.names().first().titleRef, 0);
        s.reloadNameList(2);
        QCOMPARE(names(s), (QStringList{"", "ACÉTONE"}));
        s.reloadUiTexts(2);
        QCOMPARE(s.uiTexts().text(QStringLiteral("TAV")).value_or(QString()), QStringLiteral("Fiche"));
        // Reloading for a language without texts must clear `present` and not leave the texts of
        // language 2 standing.
        s.reloadUiTexts(3);
        QVERIFY(!s.uiTexts().present);
    }

    // Two kinds of unusable date behave differently: without a row the session falls back to 1
    // January 2003, but a row that is no date leaves the earlier date alone. The text is read day
    // first, so "01-02-2025" is 1 February.
    void dateRow_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("no row gives the default") << "" << QDate(2020, 5, 5) << QDate(2003, 1, 1);
        QTest::newRow("not a date keeps the date") << "soon" << QDate(2020, 5, 5) << QDate(2020, 5, 5);
        QTest::newRow("date") << "01-02-2025" << QDate(2020, 5, 5) << QDate(2025, 2, 1);
    }
    void dateRow()
    {
        QFETCH(QString, dateText);
        QFETCH(QDate, before);
        QFETCH(QDate, expected);
        fixture::Options options;
        options.dateText = dateText;
        db::Session s;
        // Set before connect, and different from the default, so that a kept date and a default
        // one can be told apart afterwards.
        s.setDatabaseDate(before);
        s.connect(makeDatabase(QStringLiteral("date-%1.mdb").arg(QTest::currentDataTag()), options), 1);
        QCOMPARE(s.databaseDate(), expected);
    }

    // The date belongs to the session and carries over between connects: a file whose date row
    // cannot be read, or that cannot be read at all, keeps the date of the file before it.
    void dateCarriesOverBetweenConnects()
    {
        fixture::Options undated;
        undated.dateText = QStringLiteral("soon");
        const QString garbage = m_dir.filePath(QStringLiteral("carry-garbage.mdb"));
        QVERIFY(testsupport::writeFile(garbage, QByteArray(4096, 'x')));
        const QString dated = makeDatabase(QStringLiteral("carry-dated.mdb"));
        for (const QString& second : {makeDatabase(QStringLiteral("carry-undated.mdb"), undated), garbage}) {
            db::Session s;
            // A new session starts from the default date, so the 2024 date checked below can only
            // have come from the first file.
            QCOMPARE(s.databaseDate(), common::defaultDatabaseDate());
            s.connect(dated, 1);
            QCOMPARE(s.databaseDate(), QDate(2024, 3, 15));
            s.connect(second, 1);
            QCOMPARE(s.databaseDate(), QDate(2024, 3, 15));
            // Closing drops the connection but not the date.
            s.close();
            QCOMPARE(s.databaseDate(), QDate(2024, 3, 15));
        }
    }

    // Only the row of language 0 is the date, in the session and in the update alike.
    void dateRowOfLanguageZeroOnly_data()
    {
        // The rows are SQL value lists, appended as they stand to the insert statement in the
        // test.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("a sentence under the reference before the date row")
            << "('ddd', 1, '31-12-2099'), ('ddd', 0, '01-02-2004')" << QDate(2004, 2, 1);
        QTest::newRow("only a sentence under the reference") << "('ddd', 1, '31-12-2099')" << QDate(2003, 1, 1);
    }
    void dateRowOfLanguageZeroOnly()
    {
        QFETCH(QString, rows);
        QFETCH(QDate, expected);
        fixture::Options options;
        // An empty date text makes the fixture write no date row, so the rows inserted below are
        // the only ones under 'ddd'.
        options.dateText.clear();
        const QString path = makeDatabase(QStringLiteral("ddd-%1.mdb").arg(QTest::currentDataTag()), options);
        {
            // The block ends the life of this connection, and so its hold on the file, before the
            // session opens the same path.
            db::Connection c;
            QVERIFY(c.open(path));
            QVERIFY(c.exec(QStringLiteral("insert into Sentences values ") + rows));
        }
        db::Session s;
        s.setDatabaseDate(QDate(2020, 5, 5));
        s.connect(path, 1);
        QCOMPARE(s.databaseDate(), expected);
        s.close();
        // The update reads the date by a path of its own. Given the same file and the same earlier
        // date, it has to agree with the session, including the fallback to 2003 when there is
        // just a row of language 1.
        QCOMPARE(update::connectedDatabaseDate(path, QDate(2020, 5, 5)), expected);
    }

    void badFilesGiveEmptyLists()
    {
        // Only the probed tables, all empty; then a file that is no database; then a missing file.
        const QString bare = m_dir.filePath(QStringLiteral("bare.mdb"));
        {
            db::Connection c;
            // The file does not exist yet, so it needs the mode that creates it.
            QVERIFY(c.open(bare, db::Connection::OpenMode::ReadWriteCreate));
            QVERIFY(c.exec(QStringLiteral(
                "create table Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch);"
                "create table Sentences (SentenceRef, LanguageCode, SentenceName);"
                "create table Languages (ID, LanguageName, Display);"
                "create table Substances (ID, TitleRef, NumberValue, HIN, Label, Class, Reference, DefaultValue, "
                "CC, PG, ADRClass);")));
        }
        const QString garbage = m_dir.filePath(QStringLiteral("garbage.mdb"));
        QVERIFY(testsupport::writeFile(garbage, QByteArray(4096, 'x')));
        for (const QString& path : {bare, garbage, m_dir.filePath(QStringLiteral("missing.mdb"))}) {
            db::Session s;
            s.setDatabaseDate(QDate(2020, 5, 5));
            // The first connect fills the lists. Without it, empty lists after the second connect
            // would not show that old content is removed.
            s.connect(makeDatabase(QStringLiteral("first-%1.mdb").arg(QFileInfo(path).baseName())), 1);
            s.connect(path, 1); // replaces everything the first file gave
            // A file that gives nothing still leaves the empty entry in these lists, while the
            // languages have no such entry and end up with none.
            QCOMPARE(s.unNumbers(), QStringList{QString()});
            QCOMPARE(s.hins(), QStringList{QString()});
            QCOMPARE(s.adrLabels(), QStringList{QString()});
            QCOMPARE(s.tavcs(), QStringList{QString()});
            QCOMPARE(names(s), QStringList{QString()});
            QVERIFY(s.languages().isEmpty());
            QVERIFY(!s.uiTexts().present);
        }
        // Connecting to a missing path must not create a database there.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing.mdb"))));
    }

    // The delete has to be refused by the connection itself. After close the lists lose even their
    // empty entry, unlike after a connect to an unreadable file.
    void connectOpensReadOnly()
    {
        db::Session s;
        s.connect(makeDatabase(QStringLiteral("ro.mdb")), 1);
        QVERIFY(!s.connection().exec(QStringLiteral("delete from Titles")));
        s.close();
        QVERIFY(!s.connection().isOpen());
        QVERIFY(s.unNumbers().isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
