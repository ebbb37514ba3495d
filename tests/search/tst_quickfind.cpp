#include "search/QuickFindIndex.h"

#include "db/Connection.h"
#include "search/QuickFindFixture.h"

#include <QtTest>

using namespace search;

Q_DECLARE_METATYPE(search::MatchTier)

class TestQuickFind : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    db::Connection m_db;
    QuickFindIndex m_index;

    QList<qint64> ids(const QString& text, qint16 language)
    {
        QList<qint64> list;
        for (const QuickFindHit& hit : m_index.find(text, language))
            list << hit.id;
        return list;
    }

private slots:
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("quick.mdb"));
        QVERIFY(quickfixture::createDatabase(path));
        QVERIFY(m_db.open(path, db::Connection::OpenMode::ReadOnly));
        QVERIFY2(m_index.build(m_db), qPrintable(m_index.error()));
        QCOMPARE(m_index.substanceCount(), 15);
        QCOMPARE(m_index.titleCount(), 43);
    }

    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents and case") << "ACÉTONE Äpfel" << "acetone apfel";
        QTest::newRow("sharp s") << "WEIß Straße" << "weiss strasse";
        QTest::newRow("ligatures") << "ŒNANTHOL Æble ﬁne" << "oenanthol aeble fine";
        QTest::newRow("letters of their own") << "Øl Łódź Þór Đak" << "ol lodz thor dak";
        QTest::newRow("blanks collapse, ends trimmed") << "  two \t words\n" << "two words";
        QTest::newRow("punctuation stays") << "N.O.S. (50% X_Y)" << "n.o.s. (50% x_y)";
        QTest::newRow("combining accent dropped") << QStringLiteral("e\u0301te\u0301") << "ete";
        QTest::newRow("greek") << "ΑΙΘΑΝΌΛΗ" << "αιθανολη";
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldText(text), folded);
    }

    void words()
    {
        QCOMPARE(foldedWords(QStringLiteral("2,4-DINITRO-phénol  N.O.S.")),
                 (QStringList{"2", "4", "dinitro", "phenol", "n", "o", "s"}));
        QVERIFY(foldedWords(QStringLiteral("%' -- \\")).isEmpty());
    }

    // Which substances come first, in the language given. `leading` lists the first IDs in order.
    void ranking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("language");
        QTest::addColumn<QList<qint64>>("leading");
        QTest::addColumn<MatchTier>("tier");

        QTest::newRow("UN number") << "1090" << 1 << QList<qint64>{1} << MatchTier::ExactCode;
        QTest::newRow("UN number with blanks") << " 1090 " << 1 << QList<qint64>{1} << MatchTier::ExactCode;
        QTest::newRow("UN number with UN") << "UN1090" << 1 << QList<qint64>{1} << MatchTier::ExactCode;
        QTest::newRow("UN number with un and a blank") << "un 1090" << 1 << QList<qint64>{1} << MatchTier::ExactCode;
        QTest::newRow("UN number with a leading zero") << "01090" << 1 << QList<qint64>{1} << MatchTier::ExactCode;
        QTest::newRow("UN digits typed so far") << "10" << 1 << QList<qint64>{3, 14, 1} << MatchTier::NameStart;
        // An orange plate: both halves first, then either, each in UN order.
        QTest::newRow("plate with a slash") << "33/1090" << 1 << QList<qint64>{1, 12, 11, 5, 10}
                                            << MatchTier::ExactCode;
        QTest::newRow("plate with a blank") << "33 1090" << 1 << QList<qint64>{1, 12} << MatchTier::ExactCode;
        QTest::newRow("plate with a dash") << "33-1090" << 1 << QList<qint64>{1, 12} << MatchTier::ExactCode;
        QTest::newRow("plate, HIN with X") << "x423/1428" << 1 << QList<qint64>{7} << MatchTier::ExactCode;
        QTest::newRow("HIN in lower case") << "x423" << 1 << QList<qint64>{7} << MatchTier::CodeMatch;
        QTest::newRow("HIN in upper case, blanks") << " X423 " << 1 << QList<qint64>{7} << MatchTier::CodeMatch;
        QTest::newRow("ADR label") << "4.3" << 1 << QList<qint64>{9, 7} << MatchTier::CodeMatch;
        QTest::newRow("combined ADR label") << "2.3+8" << 1 << QList<qint64>{3} << MatchTier::CodeMatch;
        QTest::newRow("part of a combined label") << "5.1" << 1 << QList<qint64>{14, 4} << MatchTier::CodeMatch;
        QTest::newRow("card code in lower case") << "l-01" << 1 << QList<qint64>{1, 12, 5} << MatchTier::CodeMatch;
        QTest::newRow("exact name before longer names") << "acetone" << 1 << QList<qint64>{1, 2}
                                                        << MatchTier::ExactName;
        QTest::newRow("accents typed, none stored") << "ACÉTONE" << 1 << QList<qint64>{1, 2} << MatchTier::ExactName;
        QTest::newRow("beginning of a name") << "ace" << 1 << QList<qint64>{1, 2} << MatchTier::NameStart;
        QTest::newRow("beginning of a later word") << "anhyd" << 1 << QList<qint64>{3} << MatchTier::WordStart;
        QTest::newRow("inside a word") << "propanol" << 1 << QList<qint64>{5} << MatchTier::Anywhere;
        QTest::newRow("words in any order") << "peroxide hydrogen" << 1 << QList<qint64>{4}
                                            << MatchTier::WordStart;
        QTest::newRow("swapped letters") << "acteone" << 1 << QList<qint64>{1, 2} << MatchTier::Typo;
        QTest::newRow("missing letter") << "acetne" << 1 << QList<qint64>{1, 2} << MatchTier::Typo;
        QTest::newRow("missing double letter") << "amonia" << 1 << QList<qint64>{3} << MatchTier::Typo;
        QTest::newRow("two errors in a long word") << "sulpurric" << 1 << QList<qint64>{6} << MatchTier::Typo;
        QTest::newRow("a typo in each word") << "hydorgen peroxdie" << 1 << QList<qint64>{4} << MatchTier::Typo;
        QTest::newRow("another spelling") << "sulfuric" << 1 << QList<qint64>{6} << MatchTier::Typo;
        QTest::newRow("German name in English") << "wasserstoffperoxid" << 1 << QList<qint64>{4}
                                                << MatchTier::NameStart;
        QTest::newRow("sharp s typed as ss") << "weiss" << 1 << QList<qint64>{8} << MatchTier::WordStart;
        QTest::newRow("sharp s typed") << "Weiß" << 1 << QList<qint64>{8} << MatchTier::WordStart;
        QTest::newRow("oe typed for œ") << "oenanthol" << 1 << QList<qint64>{15} << MatchTier::WordStart;
        QTest::newRow("own language first") << "carbur" << 1 << QList<qint64>{10, 9} << MatchTier::NameStart;
        QTest::newRow("own language first, French") << "carbur" << 3 << QList<qint64>{9, 10}
                                                    << MatchTier::NameStart;
        QTest::newRow("exact in another language beats a typo") << "benzin" << 1 << QList<qint64>{11, 12}
                                                                 << MatchTier::ExactName;
        QTest::newRow("percent taken literally") << "%" << 1 << QList<qint64>{13} << MatchTier::Anywhere;
        QTest::newRow("underscore taken literally") << "_" << 1 << QList<qint64>{13} << MatchTier::Anywhere;
    }
    void ranking()
    {
        QFETCH(QString, text);
        QFETCH(int, language);
        QFETCH(QList<qint64>, leading);
        QFETCH(MatchTier, tier);
        const QList<QuickFindHit> hits = m_index.find(text, qint16(language));
        QList<qint64> first;
        for (qsizetype i = 0; i < hits.size() && i < leading.size(); ++i)
            first << hits.at(i).id;
        QCOMPARE(first, leading);
        QCOMPARE(int(hits.first().tier), int(tier));
    }

    void hostileTextIsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("SQL") << "%' OR 1=1 --";
        QTest::newRow("backslash") << "\\";
        QTest::newRow("quote") << "'";
        QTest::newRow("400 letters") << QString(400, QLatin1Char('a'));
        QTest::newRow("400 characters of words") << QStringLiteral("%' OR 1=1 -- ").repeated(31);
        QTest::newRow("only blanks") << "   ";
    }
    void hostileTextIsText()
    {
        QFETCH(QString, text);
        const SearchResult result = quickFind(m_index, text, 1);
        QVERIFY(result.error.isEmpty());
        QVERIFY(result.count < m_index.substanceCount() / 2);
    }

    void rowsShowTheLanguageAskedFor()
    {
        SearchResult r = quickFind(m_index, QStringLiteral("wasserstoffperoxid"), 1);
        QCOMPARE(r.count, 1);
        QCOMPARE(r.titles.at(nameColumn), QStringLiteral("Substance Name"));
        QCOMPARE(r.rows.first(),
                 (QStringList{"2014", "HYDROGEN PEROXIDE, AQUEOUS SOLUTION", "58", "5.1+8", "", "O-02", "", "4"}));
        // Named in English only: found and shown by that name in German.
        r = quickFind(m_index, QStringLiteral("solvent"), 2);
        QCOMPARE(r.rows.first().at(nameColumn), QStringLiteral("FLAMMABLE LIQUID, N.O.S. (50% SOLVENT_X)"));
        QCOMPARE(resultIds(r), QList<qint64>{13});
        // The limit cuts the rows, not the count.
        r = quickFind(m_index, QStringLiteral("33"), 1, 2);
        QCOMPARE(r.rows.size(), 2);
        QVERIFY(r.count > 2);
    }

    void errorsComeBackAsErrors()
    {
        db::Connection broken;
        QVERIFY(broken.openInMemory());
        QVERIFY(broken.exec(QStringLiteral("create table Substances (ID)")));
        QuickFindIndex index;
        QVERIFY(!index.build(broken));
        QVERIFY(!index.error().isEmpty());
        const SearchResult r = quickFind(index, QStringLiteral("acetone"), 1);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.count, 0);
        QVERIFY(!quickFind(QuickFindIndex(), QStringLiteral("x"), 1).error.isEmpty());
    }

    // The connection's time limit covers the whole build, not only its queries: a database too large
    // to index in time stops the build with the error of a query stopped for its time.
    void buildStopsAtTheTimeLimit()
    {
        db::Connection large;
        QVERIFY(large.openInMemory());
        QVERIFY(large.createSchema());
        QVERIFY(large.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
            "insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Reference) "
            "select i, i, 1000 + i % 3000, '33', '3', 'L-01' from n; "
            "insert into Titles select ID, 1, 'SUBSTANCE NUMBER ' || ID, 'SUBSTANCE NUMBER ' || ID from Substances")));
        large.setQueryTimeLimit(20);
        QuickFindIndex index;
        QVERIFY(!index.build(large));
        QCOMPARE(index.error(), db::queryTimeoutMessage());
        QVERIFY(!index.isBuilt());
        QCOMPARE(index.substanceCount(), 0);
        QCOMPARE(quickFind(index, QStringLiteral("substance"), 1).error, db::queryTimeoutMessage());
        large.setQueryTimeLimit(0);
        QVERIFY2(index.build(large), qPrintable(index.error()));
        QCOMPARE(index.substanceCount(), 50000);
    }
};

QTEST_GUILESS_MAIN(TestQuickFind)
#include "tst_quickfind.moc"
