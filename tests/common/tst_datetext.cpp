/*
 * Checks that text read as a date and a date shown as text agree with fixed examples. One table
 * feeds the parser both readable and unreadable text, and an invalid QDate in it stands for an
 * expected refusal. A separate test ties the default database date to its typed and displayed
 * forms.
 */
#include "common/DateText.h"

#include <QtTest>

class TestDateText : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid = not a date
        // The day comes first: 01-07-2003 is 1 July, not 7 January.
        QTest::newRow("dd-mm-yyyy") << "01-07-2003" << QDate(2003, 7, 1);
        QTest::newRow("dd.mm.yyyy") << "15.12.2026" << QDate(2026, 12, 15);
        QTest::newRow("dd/mm/yyyy") << "15/12/2026" << QDate(2026, 12, 15);
        QTest::newRow("yyyy-mm-dd") << "2026-12-15" << QDate(2026, 12, 15);
        QTest::newRow("dd-Mon-yyyy") << "01-Jan-2003" << QDate(2003, 1, 1);
        QTest::newRow("month any case") << "01-DEC-2005" << QDate(2005, 12, 1);
        QTest::newRow("blanks") << "  1-7-2003 " << QDate(2003, 7, 1);
        QTest::newRow("mixed separators") << "01-07.2003" << QDate();
        QTest::newRow("no such day") << "31-02-2003" << QDate();
        QTest::newRow("words") << "yesterday" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const auto d = common::parseDateText(text);
        // The parser returns an optional, so a refusal must be an empty one, not an optional
        // holding an invalid date.
        QCOMPARE(d.has_value(), expected.isValid());
        if (d)
            QCOMPARE(*d, expected);
    }

    void defaultDateRoundTrips()
    {
        QCOMPARE(common::parseDateText(QStringLiteral("01-01-2003")).value(), common::defaultDatabaseDate());
        // Sets the process-wide default locale, so the machine's language cannot change the
        // expected "Jan".
        QLocale::setDefault(QLocale(QLocale::English));
        QCOMPARE(common::formatDisplayDate(common::defaultDatabaseDate()), QStringLiteral("01-Jan-2003"));
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
