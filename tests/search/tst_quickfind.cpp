/*
 * Tests the quick search from text folding up to the finished result rows. Two databases are
 * created and indexed once in initTestCase, and the data-driven tests then query those indexes:
 * one for ranking and match tiers, the other for names that are easily confused. Some tests call
 * find on the index and look at IDs and tiers, others go through quickFind and look at rows,
 * titles, counts and error text. The error tests build indexes of their own, so a failed build
 * there leaves the shared ones as they were.
 */
#include "search/QuickFindIndex.h"

#include "db/Connection.h"
#include "search/QuickFindFixture.h"

#include <QtTest>

using namespace search;

// Lets MatchTier be used as a test data column in ranking_data and fetched again in ranking. It
// has to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(search::MatchTier)

class TestQuickFind : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the index and the connection go before the
    // temporary directory that holds the database file. Keep the directory declared first.
    db::Connection m_db;
    QuickFindIndex m_index;

    QTemporaryDir m_confusableDir;
    db::Connection m_confusableDb;
    QuickFindIndex m_confusables;

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so they can rely on
    // both indexes being built.
    void initTestCase()
    {
        const QString path = m_dir.filePath(QStringLiteral("quick.mdb"));
        QVERIFY(quickfixture::createDatabase(path));
        QVERIFY(m_db.open(path, db::Connection::OpenMode::ReadOnly));
        QVERIFY2(m_index.build(m_db), qPrintable(m_index.error()));
        // These counts belong to the fixture. Adding a substance or title there changes them, and
        // also the bound in hostileTextIsText, which is worked out from substanceCount.
        QCOMPARE(m_index.substanceCount(), 15);
        QCOMPARE(m_index.titleCount(), 43);

        // The confusable names get a database of their own, so that adding to them does not shift
        // the ranking lists expected from the first one.
        const QString confusables = m_confusableDir.filePath(QStringLiteral("confusables.mdb"));
        QVERIFY(quickfixture::createDatabase(confusables, quickfixture::confusables()));
        QVERIFY(m_confusableDb.open(confusables, db::Connection::OpenMode::ReadOnly));
        QVERIFY2(m_confusables.build(m_confusableDb), qPrintable(m_confusables.error()));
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
        // Folding keeps punctuation; splitting at it is left to foldedWords. The searches for "%"
        // and "_" in ranking_data need these characters to survive.
        QTest::newRow("punctuation stays") << "N.O.S. (50% X_Y)" << "n.o.s. (50% x_y)";
        // Here the accent is a separate character after the e, unlike the single accented letters
        // in the first row. Both forms have to fold to the same plain letter.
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
        // Comma, hyphen, full stop and blanks all split words, so "N.O.S." becomes three words of
        // one letter each. Folding is applied too: "phénol" comes out as "phenol".
        QCOMPARE(foldedWords(QStringLiteral("2,4-DINITRO-phénol  N.O.S.")),
                 (QStringList{"2", "4", "dinitro", "phenol", "n", "o", "s"}));
        // Text made of punctuation alone has no words, so callers must expect an empty list.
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
        // Two digits are just the beginning of a UN number, so the tier is NameStart here, while
        // the full number gives ExactCode.
        QTest::newRow("UN digits typed so far") << "10" << 1 << QList<qint64>{3, 14, 1} << MatchTier::NameStart;
        // An orange plate: both halves first, then either, each in UN order.
        QTest::newRow("plate with a slash") << "33/1090" << 1 << QList<qint64>{1, 12, 11, 5, 10}
                                            << MatchTier::ExactCode;
        // The list may be shorter than the hits: ranking compares as many hits as are listed. The
        // slash row above checks five places, this one the first two.
        QTest::newRow("plate with a blank") << "33 1090" << 1 << QList<qint64>{1, 12} << MatchTier::ExactCode;
        QTest::newRow("plate with a dash") << "33-1090" << 1 << QList<qint64>{1, 12} << MatchTier::ExactCode;
        QTest::newRow("plate, HIN with X") << "x423/1428" << 1 << QList<qint64>{7} << MatchTier::ExactCode;
        // A HIN alone is a CodeMatch. Together with its UN number, as in the row above, the same
        // substance reaches ExactCode.
        QTest::newRow("HIN in lower case") << "x423" << 1 << QList<qint64>{7} << MatchTier::CodeMatch;
        QTest::newRow("HIN in upper case, blanks") << " X423 " << 1 << QList<qint64>{7} << MatchTier::CodeMatch;
        QTest::newRow("ADR label") << "4.3" << 1 << QList<qint64>{9, 7} << MatchTier::CodeMatch;
        QTest::newRow("combined ADR label") << "2.3+8" << 1 << QList<qint64>{3} << MatchTier::CodeMatch;
        // Substance 4 carries the label 5.1+8, so one part of a combined label is enough to find
        // it, but substance 14 is listed ahead of it.
        QTest::newRow("part of a combined label") << "5.1" << 1 << QList<qint64>{14, 4} << MatchTier::CodeMatch;
        QTest::newRow("card code in lower case") << "l-01" << 1 << QList<qint64>{1, 12, 5} << MatchTier::CodeMatch;
        // The hyphen in a card code is optional: "l-01", "L01" and "l 01" must give the same list.
        QTest::newRow("card code without its hyphen") << "L01" << 1 << QList<qint64>{1, 12, 5} << MatchTier::CodeMatch;
        QTest::newRow("card code with a blank") << "l 01" << 1 << QList<qint64>{1, 12, 5} << MatchTier::CodeMatch;
        QTest::newRow("UN number with a hyphen") << "UN-1090" << 1 << QList<qint64>{1} << MatchTier::ExactCode;
        QTest::newRow("UN number after UN-Nr.") << "UN-Nr. 1090" << 2 << QList<qint64>{1} << MatchTier::ExactCode;
        // Read from the bottom: the UN number first, then those with the HIN only.
        QTest::newRow("plate read from below") << "1090/33" << 1 << QList<qint64>{1, 12, 11, 5, 10}
                                               << MatchTier::ExactCode;
        // A HIN that does not belong to the UN number: the UN number first.
        QTest::newRow("plate whose HIN is not the UN number's") << "30/1090" << 1 << QList<qint64>{1, 13, 15}
                                                                << MatchTier::ExactCode;
        QTest::newRow("exact name before longer names") << "acetone" << 1 << QList<qint64>{1, 2}
                                                        << MatchTier::ExactName;
        QTest::newRow("accents typed, none stored") << "ACÉTONE" << 1 << QList<qint64>{1, 2} << MatchTier::ExactName;
        QTest::newRow("beginning of a name") << "ace" << 1 << QList<qint64>{1, 2} << MatchTier::NameStart;
        // The tier tells where the text was met: "ace" begins the name, "anhyd" begins a later
        // word, and "propanol" in the next row lies inside a word.
        QTest::newRow("beginning of a later word") << "anhyd" << 1 << QList<qint64>{3} << MatchTier::WordStart;
        QTest::newRow("inside a word") << "propanol" << 1 << QList<qint64>{5} << MatchTier::Anywhere;
        QTest::newRow("words in any order") << "peroxide hydrogen" << 1 << QList<qint64>{4}
                                            << MatchTier::WordStart;
        // "acteone" is "acetone" with e and t swapped. The two rows that follow leave out a letter
        // instead.
        QTest::newRow("swapped letters") << "acteone" << 1 << QList<qint64>{1, 2} << MatchTier::Typo;
        QTest::newRow("missing letter") << "acetne" << 1 << QList<qint64>{1, 2} << MatchTier::Typo;
        QTest::newRow("missing double letter") << "amonia" << 1 << QList<qint64>{3} << MatchTier::Typo;
        // Two errors in one word: "sulphuric" has lost its h and gained a second r.
        QTest::newRow("two errors in a long word") << "sulpurric" << 1 << QList<qint64>{6} << MatchTier::Typo;
        // Each word has its own swap, "ro" typed as "or" and "id" as "di", so errors are allowed
        // for word by word.
        QTest::newRow("a typo in each word") << "hydorgen peroxdie" << 1 << QList<qint64>{4} << MatchTier::Typo;
        // The expected tier is NameStart and not Typo: "sulf" and "sulph" count as the same
        // spelling, so no error is charged.
        QTest::newRow("sulf for sulph, the same word") << "sulfuric" << 1 << QList<qint64>{6} << MatchTier::NameStart;
        QTest::newRow("German name in English") << "wasserstoffperoxid" << 1 << QList<qint64>{4}
                                                << MatchTier::NameStart;
        QTest::newRow("sharp s typed as ss") << "weiss" << 1 << QList<qint64>{8} << MatchTier::WordStart;
        QTest::newRow("sharp s typed") << "Weiß" << 1 << QList<qint64>{8} << MatchTier::WordStart;
        QTest::newRow("oe typed for œ") << "oenanthol" << 1 << QList<qint64>{15} << MatchTier::WordStart;
        QTest::newRow("own language first") << "carbur" << 1 << QList<qint64>{10, 9} << MatchTier::NameStart;
        // The text and the hits are those of the row above. Changing the language from 1 to 3
        // turns the order of 9 and 10 round.
        QTest::newRow("own language first, French") << "carbur" << 3 << QList<qint64>{9, 10}
                                                    << MatchTier::NameStart;
        QTest::newRow("exact in another language beats a typo") << "benzin" << 1 << QList<qint64>{11, 12}
                                                                 << MatchTier::ExactName;
        // Substance 13 has "(50% SOLVENT_X)" in its name, so it holds both characters that SQL's
        // LIKE would read as wildcards.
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
        // Stops at the shorter of the two lists. With too few hits, "first" stays short and the
        // comparison below fails and returns, and since each data row lists at least one ID,
        // hits.first() is not reached on an empty list.
        for (qsizetype i = 0; i < hits.size() && i < leading.size(); ++i)
            first << hits.at(i).id;
        QCOMPARE(first, leading);
        QCOMPARE(int(hits.first().tier), int(tier));
    }

    // The first row for what crews type, in the database of names they confuse: the UN number of
    // the substance meant, or none for text that names no substance.
    void whatCrewsType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("first"); // UN number; 0: nothing may be listed

        // A whole word before a longer word it only begins; names whose words are all met first.
        QTest::newRow("hydrogen") << "hydrogen" << 1 << 1049;
        QTest::newRow("METHAN") << "METHAN" << 2 << 1971;
        QTest::newRow("ESSIGSÄURE") << "ESSIGSÄURE" << 2 << 2789;
        QTest::newRow("BROM") << "BROM" << 2 << 1744;
        QTest::newRow("flammable liquid") << "flammable liquid" << 1 << 1993;
        // "essigs" is only the beginning of a word, so several names can fit. The one with the
        // fewest letters still to type comes first.
        QTest::newRow("still typing: the word with fewer letters left") << "essigs" << 2 << 2789;
        QTest::newRow("description not counted") << "sulphuric acid" << 1 << 1830;
        // A typing error judged against the whole word.
        QTest::newRow("cloroform") << "cloroform" << 1 << 1888;
        QTest::newRow("potasium") << "potasium" << 1 << 2257;
        QTest::newRow("hydrgen") << "hydrgen" << 1 << 1049;
        QTest::newRow("sodum") << "sodum" << 1 << 1428;
        QTest::newRow("petrl") << "petrl" << 1 << 1203;
        // One m is missing and the n is doubled instead, so this is more than a single dropped
        // letter.
        QTest::newRow("double letter in the wrong place") << "amonnia" << 1 << 1005;
        // Spellings.
        QTest::newRow("sulfur dioxide") << "sulfur dioxide" << 1 << 1079;
        QTest::newRow("hydrogen sulfide") << "hydrogen sulfide" << 1 << 1053;
        QTest::newRow("sulfur") << "sulfur" << 1 << 1350;
        QTest::newRow("salpetersaeure") << "salpetersaeure" << 2 << 2031;
        // The umlaut written as two letters has to find the same substance as "ESSIGSÄURE" above,
        // although folding turns "ä" into a plain "a".
        QTest::newRow("essigsaeure") << "essigsaeure" << 2 << 2789;
        QTest::newRow("weisser phosphor") << "weisser phosphor" << 2 << 1381;
        QTest::newRow("dieselfuel") << "dieselfuel" << 1 << 1202;
        QTest::newRow("sulphuric acd") << "sulphuric acd" << 1 << 1830;
        // "argn" lacks one letter of a short word and still has to be found. The rows at the end
        // set the other limit: short words such as "glas" must not be taken for a typing error.
        QTest::newRow("argn") << "argn" << 1 << 1006;
        QTest::newRow("clor") << "clor" << 1 << 1017;
        QTest::newRow("nos") << "flammable liquid nos" << 1 << 1993;
        QTest::newRow("n.s.a.") << "liquide inflammable n.s.a." << 3 << 1993;
        QTest::newRow("nag, no umlauts") << "entzuendbarer fluessiger stoff nag" << 2 << 1993;
        // Codes as they are written.
        QTest::newRow("UN-1203") << "UN-1203" << 1 << 1203;
        QTest::newRow("UN-Nr. 1203") << "UN-Nr. 1203" << 2 << 1203;
        QTest::newRow("1203/33") << "1203/33" << 1 << 1203;
        // Number and name may come in either order, as this row and the next show.
        QTest::newRow("1203 petrol") << "1203 petrol" << 1 << 1203;
        QTest::newRow("chlorine 1017") << "chlorine 1017" << 1 << 1017;
        // The HIN does not fit here, since 1203/33 is the matching plate. The UN number still
        // decides the first row.
        QTest::newRow("30/1203") << "30/1203" << 1 << 1203;
        QTest::newRow("R22") << "R22" << 1 << 1018;
        QTest::newRow("R134a") << "R134a" << 1 << 3159;
        // Nothing for nothing.
        QTest::newRow("milch") << "milch" << 2 << 0;
        // Ordinary words that name no substance. Loosening the typo rules to find more is likely
        // to show up here first.
        QTest::newRow("beton") << "beton" << 2 << 0;
        QTest::newRow("glas") << "glas" << 2 << 0;
    }
    void whatCrewsType()
    {
        QFETCH(QString, text);
        QFETCH(int, language);
        QFETCH(int, first);
        const SearchResult r = quickFind(m_confusables, text, qint16(language));
        // On failure the message shows the first row that should not be there. value(0) yields an
        // empty list when there are no rows, where first() would need one.
        if (first == 0) {
            QVERIFY2(r.rows.isEmpty(), qPrintable(r.rows.value(0).join(QLatin1Char('|'))));
            return;
        }
        QVERIFY(!r.rows.isEmpty());
        // Cell 0 is the UN number in the default column order. It is text, so it is converted
        // before the comparison.
        QCOMPARE(r.rows.first().at(0).toInt(), first);
    }

    // A UN number typed with words: the row the words name first, then the number's other rows,
    // then what the words name under other numbers.
    void unNumberWithWords()
    {
        // "petrol" picks 12031 from the rows of UN 1203, then 12030 follows for the number alone,
        // and 12670 comes last because just the word fits.
        QCOMPARE(resultIds(quickFind(m_confusables, QStringLiteral("1203 petrol"), 1)),
                 (QList<qint64>{12031, 12030, 12670}));
        // The other name picks the other row of the same number: "gasoline" puts 12030 first. The
        // tier stays ExactCode because the UN number was typed in full.
        const QList<QuickFindHit> hits = m_confusables.find(QStringLiteral("gasoline 1203"), 1);
        QCOMPARE(hits.first().id, 12030);
        QCOMPARE(int(hits.first().tier), int(MatchTier::ExactCode));
    }

    // One word of several may be missing when the others are met well, and only when no name
    // holds them all.
    void oneWordMissing()
    {
        QList<QuickFindHit> hits = m_confusables.find(QStringLiteral("acetic acid qqq"), 1);
        // Guards the first() calls below, which need at least one hit.
        QVERIFY(!hits.isEmpty());
        QCOMPARE(hits.first().id, 27890);
        QCOMPARE(int(hits.first().tier), int(MatchTier::Partial));
        hits = m_confusables.find(QStringLiteral("potassium nitrate qqq"), 1);
        QCOMPARE(hits.first().id, 14860);
        // Met only with errors or inside a word, the other words are not enough.
        QVERIFY(m_confusables.find(QStringLiteral("ice cream"), 1).isEmpty());
        // "potasium" alone finds a substance, as whatCrewsType shows, but a word met with an error
        // is too weak to excuse the missing "qqq".
        QVERIFY(m_confusables.find(QStringLiteral("potasium qqq"), 1).isEmpty());
        // A name holds both words: no fallback rows.
        for (const QuickFindHit& hit : m_confusables.find(QStringLiteral("potassium nitrate"), 1))
            QVERIFY(hit.tier != MatchTier::Partial);
    }

    void hostileTextIsText_data()
    {
        QTest::addColumn<QString>("text");
        // Run as SQL, the condition 1=1 would hold for every row. Searched as text, it may give
        // few hits and no error.
        QTest::newRow("SQL") << "%' OR 1=1 --";
        QTest::newRow("backslash") << "\\";
        QTest::newRow("quote") << "'";
        QTest::newRow("400 letters") << QString(400, QLatin1Char('a'));
        // The piece has 13 characters, so 31 copies make 403: a long text of many words, unlike
        // the single long word above.
        QTest::newRow("400 characters of words") << QStringLiteral("%' OR 1=1 -- ").repeated(31);
        QTest::newRow("only blanks") << "   ";
    }
    void hostileTextIsText()
    {
        QFETCH(QString, text);
        const SearchResult result = quickFind(m_index, text, 1);
        QVERIFY(result.error.isEmpty());
        // With 15 substances the bound is 15 / 2 = 7, so at most 6 hits pass. Text that matched
        // everything would fail here.
        QVERIFY(result.count < m_index.substanceCount() / 2);
    }

    void rowsShowTheLanguageAskedFor()
    {
        SearchResult r = quickFind(m_index, QStringLiteral("wasserstoffperoxid"), 1);
        QCOMPARE(r.count, 1);
        QCOMPARE(r.titles.at(nameColumn), QStringLiteral("Substance Name"));
        // Found by its German name but shown in language 1, with its English name. The cells stand
        // in default column order, and the last one is the ID.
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
        // The table exists but has just an ID column, so the build gets past opening the database
        // and fails on its contents.
        QVERIFY(broken.exec(QStringLiteral("create table Substances (ID)")));
        QuickFindIndex index;
        QVERIFY(!index.build(broken));
        QVERIFY(!index.error().isEmpty());
        // Searching an index whose build failed reports an error with a count of 0, so the caller
        // can tell it from a search without hits.
        const SearchResult r = quickFind(index, QStringLiteral("acetone"), 1);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.count, 0);
        // An index on which build was not called has to report an error as well.
        QVERIFY(!quickFind(QuickFindIndex(), QStringLiteral("x"), 1).error.isEmpty());
    }

    // The connection's time limit covers the whole build, not only its queries: a database too large
    // to index in time stops the build with the error of a query stopped for its time.
    void buildStopsAtTheTimeLimit()
    {
        db::Connection large;
        QVERIFY(large.openInMemory());
        QVERIFY(large.createSchema());
        // Fills 50000 substances with one title each. The UN numbers repeat: 1000 + i % 3000 runs
        // from 1000 to 3999, and i = 3000 starts again at 1000.
        QVERIFY(large.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
            "insert into Substances (ID, TitleRef, NumberValue, HIN, Label, Reference) "
            "select i, i, 1000 + i % 3000, '33', '3', 'L-01' from n; "
            "insert into Titles select ID, 1, 'SUBSTANCE NUMBER ' || ID, 'SUBSTANCE NUMBER ' || ID from Substances")));
        // Set after the tables are filled, so that the limit applies to the build and not to the
        // large inserts above.
        large.setQueryTimeLimit(20);
        QuickFindIndex index;
        QVERIFY(!index.build(large));
        QCOMPARE(index.error(), db::queryTimeoutMessage());
        // A stopped build leaves nothing half done: the index counts as not built and holds no
        // substances.
        QVERIFY(!index.isBuilt());
        QCOMPARE(index.substanceCount(), 0);
        // The search passes on the reason the build stopped, not a general message about a missing
        // index.
        QCOMPARE(quickFind(index, QStringLiteral("substance"), 1).error, db::queryTimeoutMessage());
        // With the limit at 0 the same index object builds in full from the same data, so an
        // earlier timeout does not spoil a later build.
        large.setQueryTimeLimit(0);
        QVERIFY2(index.build(large), qPrintable(index.error()));
        QCOMPARE(index.substanceCount(), 50000);
    }
};

// No widgets are used here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestQuickFind)
#include "tst_quickfind.moc"
