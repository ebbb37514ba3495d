/*
 * Runs searches against a small fixture database and compares the substances found, in the order
 * they come. Most tests fill a SearchCriteria, pass it to runSearch through ids() and compare the
 * resulting ID list; a few look straight at the SQL text and bound values from buildCondition.
 * initTestCase creates the database once and the tests share its read-only connection, so the
 * expected IDs hold whatever order the tests run in. The failure test builds its own database,
 * because it damages it. Status texts and credit mode are checked without a database.
 */
#include "search/SearchQuery.h"

#include "db/Connection.h"
#include "search/SearchFixture.h"

#include <QtTest>

using namespace search;

namespace {

// Leaves nameIsEntry at its default, so the text is searched as the beginning of a name and not as
// a whole picked name.
SearchCriteria typedName(const QString& text)
{
    SearchCriteria c;
    c.nameText = text;
    return c;
}

} // namespace

class TestSearchQuery : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first and the database file is no longer in use
    // when the directory is removed.
    db::Connection m_db;

    // Keeps the order of the rows, so comparing with an expected list checks the sorting as well
    // as the matches. The default column order is passed so that the ID is found at idColumn.
    QList<int> ids(const SearchCriteria& c, qint16 language = 1)
    {
        const SearchResult r = runSearch(m_db, c, language, defaultColumnOrder());
        // QVERIFY2 contains a plain return, which would not compile in a function that returns a
        // list; the lambda takes that return. A failure is therefore recorded, but ids() still
        // goes on and returns what rows there are.
        [&] { QVERIFY2(r.error.isEmpty(), qPrintable(r.error)); }();
        QList<int> list;
        for (const QStringList& row : r.rows)
            list << row.at(idColumn).toInt();
        return list;
    }

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("search.mdb"));
        // If this fails, Qt Test runs none of the tests, since all that use m_db depend on it.
        QVERIFY(fixture::createDatabase(path));
        QVERIFY(m_db.open(path, db::Connection::OpenMode::ReadOnly));
    }

    // Checks that the SQL holds only column names and placeholders, while what the user typed
    // travels separately as bound values.
    void conditionKeepsUserTextOutOfSql()
    {
        SearchCriteria c;
        c.nameText = QStringLiteral("x' or 1=1 --");
        c.unNumber = QStringLiteral("0012");
        c.adrLabel = QStringLiteral("3");
        c.hin = QStringLiteral("33");
        c.tavc = QStringLiteral("T301");
        c.matchAll = true;
        const Condition cond = buildCondition(c);
        // matchAll joins the five conditions with "and". The placeholders must stand in the same
        // order as the values compared below, because they are bound by position.
        QCOMPARE(cond.sql, QStringLiteral("(t.TitleNameSearch like ? escape '\\' and s.NumberValue = ? and "
                                          "s.Label = ? collate nocase and s.HIN = ? collate nocase and "
                                          "s.Reference = ? collate nocase)"));
        // The typed name is upper-cased and gets a trailing % for the prefix match. The UN number
        // "0012" becomes the integer 12, while the other codes stay text.
        QCOMPARE(cond.values,
                 (QVariantList{QStringLiteral("X' OR 1=1 --%"), qint64(12), QStringLiteral("3"),
                               QStringLiteral("33"), QStringLiteral("T301")}));
        // Without matchAll the conditions are joined with "or". A picked entry is compared for
        // equality with TitleName, so its value stays exactly as given: no upper-casing and no
        // trailing %.
        c.matchAll = false;
        c.nameIsEntry = true;
        QVERIFY(buildCondition(c).sql.startsWith(QStringLiteral("(t.TitleName = ? or s.NumberValue = ?")));
        QCOMPARE(buildCondition(c).values.first(), QVariant(QStringLiteral("x' or 1=1 --")));
    }

    // Each row gives the criteria and the IDs expected in language 1. An empty text means that the
    // criterion is not used; "all" chooses between meeting every criterion and meeting at least
    // one.
    void search_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("un");
        QTest::addColumn<QString>("hin");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("expected");
        // Rows come in UN order; the same UN number in ID order.
        QTest::newRow("typed prefix, any case") << "ace" << false << "" << "" << false << QList<int>{3, 1, 8, 2};
        QTest::newRow("typed prefix skips lower-case names") << "acetic" << false << "" << "" << false << QList<int>{};
        // The prefix "ace" above also finds 3 and 2; as a picked entry only the two substances
        // named exactly ACETONE remain.
        QTest::newRow("entry is equality") << "ACETONE" << true << "" << "" << false << QList<int>{1, 8};
        // The UN number is compared as a number, so "0012", "12" and "+12" all become 12 and find
        // substance 6.
        QTest::newRow("0012 = 12") << "" << false << "0012" << "" << false << QList<int>{6};
        QTest::newRow("12") << "" << false << "12" << "" << false << QList<int>{6};
        QTest::newRow("+12") << "" << false << "+12" << "" << false << QList<int>{6};
        // Text that is no number remains a criterion, one that nothing meets. Dropping it silently
        // would make the search wider than what was asked for.
        QTest::newRow("UN not a number") << "" << false << "12a" << "" << false << QList<int>{};
        QTest::newRow("UN with blanks is trimmed") << "" << false << " 12 " << "" << false << QList<int>{6};
        // Trimming leaves nothing, so the criterion is dropped. The row uses "all" because a UN
        // number counted as invalid would then give an empty list instead of substance 5.
        QTest::newRow("UN of blanks only is no criterion") << "BENZ" << false << "  " << "" << true << QList<int>{5};
        // Has more digits than a 64-bit integer can hold, so the conversion fails and it is
        // handled like "12a".
        QTest::newRow("UN too long") << "" << false << "99999999999999999999999" << "" << false << QList<int>{};
        // This row and the next show how an unmeetable criterion combines: with "any" BENZ still
        // finds 5, with "all" nothing can match.
        QTest::newRow("bad UN, any: name still counts") << "BENZ" << false << "x" << "" << false << QList<int>{5};
        QTest::newRow("bad UN, all: nothing") << "BENZ" << false << "x" << "" << true << QList<int>{};
        // UN 1090 brings in 1 and 8, and HIN 60 adds 2.
        QTest::newRow("any") << "" << false << "1090" << "60" << false << QList<int>{1, 8, 2};
        QTest::newRow("all") << "ACETONE" << true << "1090" << "33" << true << QList<int>{1, 8};
        QTest::newRow("all, one fails") << "BENZENE" << true << "1090" << "" << true << QList<int>{};
        // With one criterion there is nothing to join, so this row and the next must give the same
        // list.
        QTest::newRow("single criterion, all") << "" << false << "" << "33" << true << QList<int>{1, 8, 5, 10};
        QTest::newRow("single criterion, any") << "" << false << "" << "33" << false << QList<int>{1, 8, 5, 10};
        // Longer than any stored value may be: it finds nothing rather than failing as too big to read.
        const QString huge(db::maxValueBytes + 1, u'A');
        // An overlong name only fails to match; it must not spoil the other criteria. With "any",
        // HIN 60 still finds 2; with "all" the list is empty.
        QTest::newRow("name longer than any value, any") << huge << false << "" << "60" << false << QList<int>{2};
        QTest::newRow("name longer than any value, all") << huge << true << "" << "60" << true << QList<int>{};
        QTest::newRow("HIN longer than any value") << "" << false << "1090" << huge << false << QList<int>{1, 8};
    }
    void search()
    {
        QFETCH(QString, name);
        QFETCH(bool, entry);
        QFETCH(QString, un);
        QFETCH(QString, hin);
        QFETCH(bool, all);
        QFETCH(QList<int>, expected);
        SearchCriteria c;
        c.nameText = name;
        c.nameIsEntry = entry;
        c.unNumber = un;
        c.hin = hin;
        c.matchAll = all;
        QCOMPARE(ids(c), expected);
    }

    // A search run again in another language finds the same substances by the name as it was typed
    // or picked in the first one, and shows their names in the new one; a substance without a name
    // in the new language is not shown, as in any search of that language.
    void nameOfAnotherLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("un");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("expected");
        // In language 1 ACETONE names both 1 and 8, but 8 has no name in language 2 and drops out.
        QTest::newRow("picked") << "ACETONE" << true << "" << false << QList<int>{1};
        QTest::newRow("typed beginning") << "ace" << false << "" << false << QList<int>{1};
        // UN 1436 would add substance 9 under "any", but without a French name it is left out too.
        QTest::newRow("with a code, any") << "ACETONE" << true << "1436" << false << QList<int>{1};
        QTest::newRow("with a code, all") << "ace" << false << "1090" << true << QList<int>{1};
        // The text begins the name of substance 7, which has no French name, so the list is empty
        // in any case. What this row really tests is that the error text stays empty despite the
        // quote.
        QTest::newRow("a quote in the name") << "O'BRIEN" << false << "" << false << QList<int>{};
    }
    void nameOfAnotherLanguage()
    {
        QFETCH(QString, name);
        QFETCH(bool, entry);
        QFETCH(QString, un);
        QFETCH(bool, all);
        QFETCH(QList<int>, expected);
        SearchCriteria c;
        c.nameText = name;
        c.nameIsEntry = entry;
        c.unNumber = un;
        c.matchAll = all;
        // The language the name was typed in, kept apart from the language passed to runSearch,
        // which decides the names shown.
        c.nameLanguage = 1;
        // French: only ACETONE (substance 1) has a French name; 9 (ZINC POWDER, 1436) has none.
        const SearchResult r = runSearch(m_db, c, 2, defaultColumnOrder());
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QList<int> found;
        for (const QStringList& row : r.rows) {
            found << row.at(idColumn).toInt();
            QCOMPARE(row.at(nameColumn), QStringLiteral("ACÉTONE"));
        }
        QCOMPARE(found, expected);
        // Looking a name up in another language must still bind it as a value and not paste it
        // into the SQL.
        QVERIFY(!buildCondition(c).sql.contains(name));
        // The same criteria in their own language find by their own names.
        c.nameLanguage = 0;
        // With nameLanguage 0 the name is looked up in the language of the search itself. ACÉTONE
        // neither equals ACETONE nor begins with ACE, so nothing is found.
        QCOMPARE(ids(c, 2), QList<int>{});
    }

    // Codes as a user types them: with stray blanks, in lower case.
    void codesTrimmedAndCaseBlind_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hin");
        QTest::addColumn<QString>("tavc");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("label with blanks") << " 4.3+4.2 " << "" << "" << QList<int>{9};
        // A tab counts as a blank here.
        QTest::newRow("HIN with blanks") << "" << "\t423 " << "" << QList<int>{9};
        QTest::newRow("card code in lower case") << "" << "" << " t301" << QList<int>{1, 8, 5, 10};
        QTest::newRow("all three, all criteria") << "3" << " 33" << "t301 " << QList<int>{1, 8, 5, 10};
        // Only blanks at the ends are removed; one inside the code stays and makes it a different
        // code.
        QTest::newRow("a blank is not a wildcard") << "" << "" << "t 301" << QList<int>{};
    }
    void codesTrimmedAndCaseBlind()
    {
        QFETCH(QString, label);
        QFETCH(QString, hin);
        QFETCH(QString, tavc);
        QFETCH(QList<int>, expected);
        SearchCriteria c;
        c.adrLabel = label;
        c.hin = hin;
        c.tavc = tavc;
        // The unused codes are empty and must be left out of the condition; otherwise the rows
        // that give a single code would find nothing under "all".
        c.matchAll = true;
        QCOMPARE(ids(c), expected);
    }

    // A list of IDs found earlier replaces the other criteria: the name set here does not appear
    // in the SQL.
    void foundSubstancesStandForTheCriteria()
    {
        SearchCriteria c;
        c.nameText = QStringLiteral("ignored");
        c.foundIds = QList<qint64>{9, 6};
        QVERIFY(!c.isEmpty());
        QCOMPARE(buildCondition(c).sql, QStringLiteral("(s.ID in (?,?))"));
        // The IDs were given as 9, 6 but come back in UN order: 6 has UN 12 and 9 has UN 1436.
        QCOMPARE(ids(c), (QList<int>{6, 9}));
        // A list that is set but empty still counts as a criterion. It finds nothing, and is not
        // mistaken for a search without criteria.
        c.foundIds = QList<qint64>{};
        QVERIFY(!c.isEmpty());
        QCOMPARE(ids(c), QList<int>{});
    }

    void hostileTextSearchesLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("percent literal") << "100%" << QList<int>{6};
        // Unescaped, this pattern would match every name.
        QTest::newRow("percent alone is no wildcard") << "%" << QList<int>{};
        // Unescaped, the underscore would stand for any character and "1_0" would match the name
        // beginning with "100".
        QTest::newRow("underscore is no wildcard") << "1_0" << QList<int>{};
        QTest::newRow("underscore literal") << "100% pure_" << QList<int>{6};
        // The backslash is the escape character of the LIKE condition, so a typed one must itself
        // be escaped to match literally.
        QTest::newRow("quotes and backslash") << "o'brien \"x\" \\ <" << QList<int>{7};
        QTest::newRow("backslash alone") << "\\" << QList<int>{};
        QTest::newRow("300 characters") << QString(300, QLatin1Char('a')) << QList<int>{};
        QTest::newRow("sql in text") << "'); drop table Titles; --" << QList<int>{};
    }
    void hostileTextSearchesLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, expected);
        QCOMPARE(ids(typedName(typed)), expected);
        // The same texts as exact values in the other boxes find nothing and break nothing.
        SearchCriteria c;
        c.hin = typed;
        c.adrLabel = typed;
        c.tavc = typed;
        QCOMPARE(ids(c), QList<int>{});
        QCOMPARE(ids(typedName(QStringLiteral("BENZENE"))), QList<int>{5}); // still intact
    }

    void rowsAndColumns()
    {
        SearchCriteria c;
        c.unNumber = QStringLiteral("42");
        SearchResult r = runSearch(m_db, c, 1, defaultColumnOrder());
        QCOMPARE(r.titles,
                 (QStringList{"UN Number", "Substance Name", "HIN", "ADR Label", "ADR Classification", "TAVC",
                              "Default", "ID"}));
        QCOMPARE(r.count, 1);
        // The cells follow the order of the titles. UN 42 is shown padded to four digits, the
        // markup in the name is passed on unchanged, and the "Default" cell is empty where it is
        // not "Yes".
        QCOMPARE(r.rows.first(), (QStringList{"0042", "O'BRIEN \"X\" \\ <b>BOLD</b>", "80", "8", "8, C9", "T801", "",
                                              "7"}));
        c.unNumber = QStringLiteral("1436");
        // Each entry is the default column shown at that position: 2, 0, 1 puts HIN first, then UN
        // number and name. Titles and cells must move together.
        const QList<int> moved{2, 0, 1, 3, 4, 5, 6, 7};
        r = runSearch(m_db, c, 1, moved);
        QCOMPARE(r.columnOrder, moved);
        QCOMPARE(r.titles.mid(0, 3), (QStringList{"HIN", "UN Number", "Substance Name"}));
        QCOMPARE(r.rows.first().mid(0, 3), (QStringList{"423", "1436", "ZINC POWDER"}));
        QCOMPARE(r.rows.first().at(6), QStringLiteral("Yes"));
        // An order with the identifier column anywhere but last is not used.
        r = runSearch(m_db, c, 1, {7, 0, 1, 2, 3, 4, 5, 6});
        // Callers such as ids() read the ID at the fixed position idColumn, so an order that moves
        // it gives way to the default.
        QCOMPARE(r.columnOrder, defaultColumnOrder());
    }

    void languageSelectsTitles()
    {
        // The typed é must be upper-cased to É to match ACÉTONE, so upper-casing has to cover more
        // than ASCII letters.
        QCOMPARE(ids(typedName(QStringLiteral("acé")), 2), QList<int>{1});
        QCOMPARE(ids(typedName(QStringLiteral("acé")), 1), QList<int>{});
        // A language without titles finds nothing.
        SearchCriteria c;
        c.unNumber = QStringLiteral("1090");
        // UN 1090 exists, but a substance is listed only if it has a title in the language
        // searched.
        QCOMPARE(ids(c, 0), QList<int>{});
    }

    // A query that fails finds nothing and says why, whatever the reason.
    void failingQueryFindsNothing_data()
    {
        QTest::addColumn<QString>("damaged"); // index whose first page is damaged; empty: no database open
        QTest::newRow("no database open") << QString();
        QTest::newRow("damaged index page") << "SubstancesByNumber";
    }
    void failingQueryFindsNothing()
    {
        QFETCH(QString, damaged);
        QTemporaryDir dir;
        db::Connection connection;
        // With an empty name the connection is never opened, and runSearch must report that as an
        // error as well.
        if (!damaged.isEmpty()) {
            const QString path = dir.filePath(QStringLiteral("damaged.mdb"));
            QVERIFY(fixture::createDatabase(path));
            // The damage is done before the connection opens, so that the page is read from the
            // file in its damaged state.
            QVERIFY(testsupport::damagePage(path, damaged));
            QVERIFY(connection.open(path, db::Connection::OpenMode::ReadOnly));
        }
        SearchCriteria c;
        // A search by UN number, so that the query has to read the damaged index.
        c.unNumber = QStringLiteral("12");
        const SearchResult r = runSearch(connection, c, 1, defaultColumnOrder());
        QCOMPARE(r.count, 0);
        QVERIFY(r.rows.isEmpty());
        QVERIFY(!r.error.isEmpty());
    }

    // A text is an entry only if it equals a whole name of that language, case included; a null
    // text is none.
    void nameEntry()
    {
        QVERIFY(isNameEntry(m_db, 1, QStringLiteral("ACETONE")));
        QVERIFY(!isNameEntry(m_db, 1, QStringLiteral("acetone")));
        QVERIFY(!isNameEntry(m_db, 2, QStringLiteral("ACETONE")));
        QVERIFY(!isNameEntry(m_db, 1, QString()));
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "No Records found";
        QTest::newRow("1") << 1 << "1 Record found";
        QTest::newRow("25") << 25 << "25 Records found";
        // A signed 16-bit count would end at 32767.
        QTest::newRow("40000, beyond 16 bits") << 40000 << "40000 Records found";
    }
    void statusTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(statusText(count), text);
    }

    // The first two rows switch the mode on and show that case does not matter. Each later row
    // changes one input of the first and must switch it off. The UN number is compared as text
    // here: "03140" fails, although a search would read it as 3140.
    void creditMode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("un");
        QTest::addColumn<QString>("hin");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("on");
        QTest::newRow("exact") << "VIEW MAKERLINE" << false << "3140" << "" << true << true;
        QTest::newRow("lower case") << "view makerline" << false << "3140" << "" << true << true;
        QTest::newRow("any option") << "VIEW MAKERLINE" << false << "3140" << "" << false << false;
        QTest::newRow("list entry") << "VIEW MAKERLINE" << true << "3140" << "" << true << false;
        QTest::newRow("UN with zero") << "VIEW MAKERLINE" << false << "03140" << "" << true << false;
        QTest::newRow("HIN given") << "VIEW MAKERLINE" << false << "3140" << "33" << true << false;
    }
    void creditMode()
    {
        QFETCH(QString, name);
        QFETCH(bool, entry);
        QFETCH(QString, un);
        QFETCH(QString, hin);
        QFETCH(bool, all);
        QFETCH(bool, on);
        SearchCriteria c;
        c.nameText = name;
        c.nameIsEntry = entry;
        c.unNumber = un;
        c.hin = hin;
        c.matchAll = all;
        QCOMPARE(isCreditMode(c), on);
    }
};

// Runs without a GUI, so no display is needed. The .moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSearchQuery)
#include "tst_searchquery.moc"
