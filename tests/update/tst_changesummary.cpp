/*
 * Checks how two database editions are compared and how the result is judged and written out. The
 * comparison tests build two databases from the data texts below, open them through compare() and
 * check the resulting ChangeSummary against the known differences. The tests of gateWarnings() and
 * unusableReason() fill their structures by hand instead, so that each limit can be met exactly
 * without a database. formats() takes a real summary, adds the figures of an import and checks the
 * text, tab-separated and JSON forms.
 */
#include "db/Connection.h"
#include "update/ChangeSummary.h"
#include "update/ChangeSummaryFormat.h"

#include "support/TestSupport.h"

#include <QtTest>

using namespace update;

namespace
{

// Two editions of a small data file with known differences:
// - UN 1090 unchanged, though its record moved to the end and its title reference changed;
// - UN 1005 HIN 268 -> 286;
// - UN 1993 in packing groups II and III: the two records swap places, and the one of group III
//   moves to card C-4 and becomes the default;
// - UN 1203 removed; UN 1830 added; UN 1017 renamed in English (its only entry);
// - cards: C-2's sentences reordered, sentence A3's German text changed (C-4 holds it), C-5 added,
//   C-6 removed; C-1 and C-3 unchanged.
const QByteArray oldEdition = QByteArrayLiteral(
    "#VANTORIS|1.00\n#DATE|01-06-2025\n"
    "#LANGUAGES\n1|English|1\n2|Deutsch|1\n"
    "#SUBSTANCETITLES\n"
    "10|1|ACETONE\n10|2|ACETON\n20|1|AMMONIA\n20|2|AMMONIAK\n30|1|FLAMMABLE LIQUID, N.O.S.\n"
    "30|2|ENTZUENDBARER FLUESSIGER STOFF, N.A.G.\n40|1|PETROL\n40|2|BENZIN\n50|1|CHLORINE\n50|2|CHLOR\n"
    "#SUBSTANCECARDTITLE\n1|1|Substance\n1|2|Stoff\n"
    "#SENTENCES\n"
    "A1|x|1|Keep away\nA1|x|2|Abstand halten\nA2|x|1|Wear protection\nA2|x|2|Schutz tragen\n"
    "A3|x|1|Cool with water\nA3|x|2|Mit Wasser kuehlen\n"
    "#CARDS\nC-1|A1,A2\nC-2|A2,A3\nC-3|A1\nC-4|A3\nC-6|A2\n"
    "#SUBSTANCES\n"
    "1090|C-1|Yes|33|x|3|II|F1|3|10\n"
    "1005|C-2|Yes|268|x|2||2TC|2.3+8|20\n"
    "1993|C-1|Yes|33|x|3|II|F1|3|30\n"
    "1993|C-2||30|x|3|III|F1|3|30\n"
    "1203|C-1|Yes|33|x|3|II|F1|3|40\n"
    "1017|C-3|Yes|265|x|2||2TOC|2.3+5.1+8|50\n");

// The sections must stay in step with the old edition: a change made in just one of the two texts
// becomes a further difference, which listsExactlyTheChanges() and formats() would both report.
// Title 10 became 11 with the same wording, so UN 1090 must be compared by the name its reference
// leads to and not by the number.
const QByteArray newEdition = QByteArrayLiteral(
    "#VANTORIS|1.00\n#DATE|01-12-2025\n"
    "#LANGUAGES\n1|English|1\n2|Deutsch|1\n"
    "#SUBSTANCETITLES\n"
    "11|1|ACETONE\n11|2|ACETON\n20|1|AMMONIA\n20|2|AMMONIAK\n30|1|FLAMMABLE LIQUID, N.O.S.\n"
    "30|2|ENTZUENDBARER FLUESSIGER STOFF, N.A.G.\n50|1|CHLORINE, COMPRESSED\n50|2|CHLOR\n"
    "60|1|SULPHURIC ACID\n60|2|SCHWEFELSAEURE\n"
    "#SUBSTANCECARDTITLE\n1|1|Substance\n1|2|Stoff\n"
    "#SENTENCES\n"
    "A1|x|1|Keep away\nA1|x|2|Abstand halten\nA2|x|1|Wear protection\nA2|x|2|Schutz tragen\n"
    "A3|x|1|Cool with water\nA3|x|2|Mit viel Wasser kuehlen\n"
    "#CARDS\nC-1|A1,A2\nC-2|A3,A2\nC-3|A1\nC-4|A3\nC-5|A1,A2,A3\n"
    "#SUBSTANCES\n"
    "1005|C-2|Yes|286|x|2||2TC|2.3+8|20\n"
    "1993|C-4|Yes|30|x|3|III|F1|3|30\n"
    "1993|C-1|Yes|33|x|3|II|F1|3|30\n"
    "1017|C-3|Yes|265|x|2||2TOC|2.3+5.1+8|50\n"
    "1830|C-3|Yes|80|x|8|II|C1|8|60\n"
    "1090|C-1|Yes|33|x|3|II|F1|3|11\n");

// The changes of a summary as "kind UN name: field old -> new; ..." texts.
QStringList described(const ChangeSummary& s)
{
    // Keeps the order of the summary, so a test comparing this list checks the order of the
    // changes as well as their content. A substance without field changes, such as an added one,
    // gets no colon.
    QStringList lines;
    for (const SubstanceChange& c : s.substances) {
        QString line
            = kindName(c.kind) + QLatin1Char(' ') + QString::number(c.unNumber) + QLatin1Char(' ') + c.name;
        QStringList fields;
        for (const FieldChange& f : c.fields)
            fields << f.field + QLatin1Char(' ') + f.oldValue + QStringLiteral(" -> ") + f.newValue;
        if (!fields.isEmpty())
            line += QStringLiteral(": ") + fields.join(QStringLiteral("; "));
        lines << line;
    }
    for (const CardChange& c : s.cards)
        lines << QStringLiteral("card ") + kindName(c.kind) + QLatin1Char(' ') + c.code;
    return lines;
}

} // namespace

class TestChangeSummary : public QObject
{
    Q_OBJECT

    testsupport::TemporarySettings m_settings;
    // Holds both databases for the whole run and removes them when the test object goes.
    QTemporaryDir m_dir;
    QString m_old;
    QString m_new;

    // Gives nullopt if either file cannot be opened or the comparison fails, so callers have to
    // test the result before using it. The language selects the names in the summary, not which
    // changes are found.
    std::optional<ChangeSummary> compare(const QString& before, const QString& after, qint16 language)
    {
        db::Connection b;
        db::Connection a;
        // Both are opened read-only because the tests share these files, and one test passes the
        // same file for both sides.
        if (!b.open(before, db::Connection::OpenMode::ReadOnly)
            || !a.open(after, db::Connection::OpenMode::ReadOnly))
            return std::nullopt;
        QString error;
        auto summary = compareDatabases(b, a, language, &error);
        // The reason is lost once this function returns, so it goes to the test log here.
        if (!summary)
            qWarning("%s", qPrintable(error));
        return summary;
    }

private slots:
    void initTestCase()
    {
        m_old = m_dir.filePath(QStringLiteral("old.mdb"));
        m_new = m_dir.filePath(QStringLiteral("new.mdb"));
        QString error;
        QVERIFY2(testsupport::createDatabaseFromData(m_old, oldEdition, &error), qPrintable(error));
        QVERIFY2(testsupport::createDatabaseFromData(m_new, newEdition, &error), qPrintable(error));
    }

    // Exactly the substances and cards the fixture changes, each with what changed.
    void listsExactlyTheChanges()
    {
        const auto summary = compare(m_old, m_new, 1);
        QVERIFY(summary);
        // UN 1993 appears once, for packing group III: its two records swapped places, and pairing
        // them by position would report group II as changed too. C-4 is listed although only the
        // German text of its sentence A3 changed and the names asked for are English, so card
        // texts are compared in every language. C-5 holds A3 as well but counts only as added.
        QCOMPARE(described(*summary),
            (QStringList { "added 1830 SULPHURIC ACID", "removed 1203 PETROL",
                "changed 1005 AMMONIA: HIN 268 -> 286",
                "changed 1017 CHLORINE, COMPRESSED: name CHLORINE -> CHLORINE, COMPRESSED",
                "changed 1993 FLAMMABLE LIQUID, N.O.S.: card code C-2 -> C-4; default No -> Yes",
                "card added C-5", "card removed C-6", "card changed C-2", "card changed C-4" }));
        QCOMPARE(summary->before.date, QDate(2025, 6, 1));
        QCOMPARE(summary->after.date, QDate(2025, 12, 1));
        // Records are counted, not UN numbers: UN 1993 has two, which makes six records for five
        // numbers. One added and one removed leave the total the same.
        QCOMPARE(summary->before.substances, 6);
        QCOMPARE(summary->after.substances, 6);
        QCOMPARE(summary->before.cards, 5);
        QCOMPARE(summary->after.cards, 5);
        QCOMPARE(summary->after.sentences, 3);
        QCOMPARE(summary->after.languages, 2);
        QCOMPARE(summary->after.displayable.size(), 2);
        QCOMPARE(summary->after.withUiTexts, (QList<qint16> { 1, 2 }));
        // One in six removed is more than the tenth the gate lets pass without a word.
        QCOMPARE(gateWarnings(*summary),
            QStringList { "The new edition removes 1 of the 6 substances in use (17 %)." });

        // Names in another language; the same changes.
        const auto german = compare(m_old, m_new, 2);
        QVERIFY(german);
        // Five in both languages. UN 1017 must still be listed here, although its German name
        // CHLOR is the same in both editions and only the English one changed.
        QCOMPARE(german->substances.size(), summary->substances.size());
        QCOMPARE(german->substances.first().name, QStringLiteral("SCHWEFELSAEURE"));

        // A database compared with itself changes nothing.
        const auto same = compare(m_new, m_new, 1);
        QVERIFY(same);
        QVERIFY(same->substances.isEmpty());
        QVERIFY(same->cards.isEmpty());
    }

    void warnings_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<int>("removed"); // of 10 substances in use
        QTest::addColumn<bool>("languageLost");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QStringList>("expected"); // the start of each warning
        const QDate d1(2025, 6, 1);
        const QDate d2(2025, 12, 1);
        // One of 10 is exactly a tenth and still passes; the next higher count, 2 of 10, is the
        // first to warn.
        QTest::newRow("nothing to warn of") << d1 << d2 << 1 << false << 0 << QStringList {};
        QTest::newRow("older") << d2 << d1 << 0 << false << 0
                               << QStringList { "The new edition (01-06-2025) is not newer" };
        // An equal date counts as not newer, so importing the same edition again gives a warning.
        QTest::newRow("same date") << d1 << d1 << 0 << false << 0
                                   << QStringList { "The new edition (01-06-2025) is not newer" };
        QTest::newRow("more than a tenth removed")
            << d1 << d2 << 2 << false << 0
            << QStringList { "The new edition removes 2 of the 10 substances in use (20 %)." };
        QTest::newRow("language no longer shown")
            << d1 << d2 << 0 << true << 0
            << QStringList { "The new edition no longer shows the language Deutsch (2)." };
        QTest::newRow("lines skipped") << d1 << d2 << 0 << false << 3
                                       << QStringList { "3 lines of the data file could not be imported" };
        // Fixes the order of the warnings: date, removed substances, language, skipped lines. With
        // a single skipped line the wording changes to the singular.
        QTest::newRow("all at once") << d2 << d2 << 5 << true << 1
                                     << QStringList { "The new edition (01-12-2025) is not newer",
                                            "The new edition removes 5 of the 10",
                                            "The new edition no longer",
                                            "1 line of the data file could not be imported and was skipped" };
    }

    void warnings()
    {
        QFETCH(QDate, before);
        QFETCH(QDate, after);
        QFETCH(int, removed);
        QFETCH(bool, languageLost);
        QFETCH(int, skipped);
        ChangeSummary s;
        s.before.date = before;
        s.after.date = after;
        // The base for the percentage: 2 removed of 10 gives 20 %.
        s.before.substances = 10;
        s.before.displayable = { LanguageName { 1, QStringLiteral("English") },
            LanguageName { 2, QStringLiteral("Deutsch") } };
        // Starts as a copy, so that no language counts as lost unless the row asks for it;
        // removeLast() then takes away Deutsch.
        s.after.displayable = s.before.displayable;
        if (languageLost)
            s.after.displayable.removeLast();
        // The number of removed substances comes from these entries, as the count of the new
        // edition is not set at all.
        for (int i = 0; i < removed; ++i)
            s.substances.append(SubstanceChange { ChangeKind::Removed, 1000 + i, QStringLiteral("X"), {} });
        s.imported = true;
        s.linesSkipped = skipped;
        const QStringList warnings = gateWarnings(s);
        QFETCH(QStringList, expected);
        // Compared before the loop, which would otherwise run past the end of a shorter list or
        // overlook a surplus warning.
        QCOMPARE(warnings.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(warnings.at(i).startsWith(expected.at(i)), qPrintable(warnings.at(i)));
    }

    void unusable_data()
    {
        QTest::addColumn<int>("substances");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("uiTexts");
        QTest::addColumn<QString>("reason");
        QTest::newRow("usable") << 1 << true << true << QString();
        QTest::newRow("no substance") << 0 << true << true << "The new database holds no substance.";
        // UI texts are lacking here too, so this row also fixes that the missing language is named
        // first.
        QTest::newRow("no language shown")
            << 1 << false << false << "The new database has no language to show";
        QTest::newRow("no UI texts") << 1 << true << false << "The new database has no UI texts";
    }

    void unusable()
    {
        QFETCH(int, substances);
        QFETCH(bool, shown);
        QFETCH(bool, uiTexts);
        DatabaseFigures f;
        f.substances = substances;
        if (shown)
            f.displayable = { LanguageName { 1, QStringLiteral("English") } };
        if (uiTexts)
            f.withUiTexts = { 1 };
        QFETCH(QString, reason);
        // An empty reason needs a test of its own: any text starts with the empty string, so
        // startsWith() would accept every complaint about a usable database.
        QVERIFY2(reason.isEmpty() ? unusableReason(f).isEmpty() : unusableReason(f).startsWith(reason),
            qPrintable(unusableReason(f)));
    }

    // The text for people, one change per line for scripts, and JSON that reads back the same.
    void formats()
    {
        auto summary = compare(m_old, m_new, 1);
        QVERIFY(summary);
        // A plain comparison has no warnings or import figures, so they are filled in by hand to
        // make the parts of the text that depend on them appear.
        summary->warnings = { QStringLiteral("A warning.") };
        summary->imported = true;
        summary->linesRead = 40;
        summary->linesSkipped = 1;
        summary->firstSkipped
            = { ImportLogEntry { 7, 6, QStringLiteral("x|y"), QStringLiteral("not enough fields"), false } };

        const QString text = summaryText(*summary);
        for (const char* line : { "Edition date:   01-06-2025 -> 01-12-2025\n",
                 "Substances:     6 -> 6 (1 added, 1 removed, 3 changed)\n",
                 "Cards:          5 -> 5 (1 added, 1 removed, 2 changed)\n",
                 "Lines skipped:  1 of 40 lines read\n", "Names in English (1).\n",
                 "Warnings:\n  ! A warning.\n", "Substances added (1):\n  UN 1830  SULPHURIC ACID\n",
                 "  UN 1005  AMMONIA\n      HIN: 268 -> 286\n",
                 "Cards changed in sentences or texts (2): C-2, C-4\n",
                 "  line 7: x|y  (not enough fields)\n" })
            QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));

        // One row per changed field, so UN 1993 takes two rows with its number and name repeated.
        // The warning and the skipped line set above have no rows here.
        QCOMPARE(summaryTsv(*summary).split(QLatin1Char('\n')),
            (QStringList { "kind\tUN\tname\tfield\told\tnew", "edition\t\t\tdate\t01-06-2025\t01-12-2025",
                "substance added\t1830\tSULPHURIC ACID\t\t\t", "substance removed\t1203\tPETROL\t\t\t",
                "substance changed\t1005\tAMMONIA\tHIN\t268\t286",
                "substance changed\t1017\tCHLORINE, COMPRESSED\tname\tCHLORINE\tCHLORINE, COMPRESSED",
                "substance changed\t1993\tFLAMMABLE LIQUID, N.O.S.\tcard code\tC-2\tC-4",
                "substance changed\t1993\tFLAMMABLE LIQUID, N.O.S.\tdefault\tNo\tYes",
                "card added\t\tC-5\t\t\t", "card removed\t\tC-6\t\t\t", "card changed\t\tC-2\t\t\t",
                "card changed\t\tC-4\t\t\t", "" }));

        QString error;
        const auto back = summaryFromJson(summaryJson(*summary), &error);
        QVERIFY2(back, qPrintable(error));
        // Comparing the texts covers the summary's parts in one step, but only those that
        // summaryText() prints. A field it leaves out could get lost in the JSON unnoticed and
        // would need a check of its own.
        QCOMPARE(summaryText(*back), text);
        // Input that is not JSON must give an empty result together with a message, not a summary
        // with default values.
        QVERIFY(!summaryFromJson("not json", &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestChangeSummary)
#include "tst_changesummary.moc"
