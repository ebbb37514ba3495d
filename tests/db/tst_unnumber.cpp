/*
 * Checks that a UN number gets the same text from db::formatUnNumber and from the SQL function
 * unnumber on an open connection. Each data row goes through both, so a change to one form alone
 * fails here.
 */
#include "db/Connection.h"
#include "db/UnNumber.h"

#include <QtTest>

#include <limits>

class TestUnNumber : public QObject
{
    Q_OBJECT

private slots:
    // The lists, the grid (through the SQL function) and the cards show one form.
    void form_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << qint64(12) << "0012";
        QTest::newRow("zero") << qint64(0) << "0000";
        QTest::newRow("four digits") << qint64(1090) << "1090";
        QTest::newRow("five digits") << qint64(12345) << "12345";
        // The width counts digits without the sign: -12 gives "-0012", where printf's %04d would
        // give "-012".
        QTest::newRow("negative: four digits after the sign") << qint64(-12) << "-0012";
        QTest::newRow("negative, five digits") << qint64(-12345) << "-12345";
        // The lowest qint64 has no positive counterpart, so a formatter that simply negates the
        // number would overflow here.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }
    void form()
    {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QCOMPARE(db::formatUnNumber(number), text);

        db::Connection c;
        QVERIFY(c.openInMemory());
        db::Statement s = c.prepare(QStringLiteral("select unnumber(?)"));
        s.bind(1, number);
        QVERIFY2(s.next(), qPrintable(s.lastError()));
        QCOMPARE(s.text(0), text);
    }

    // In SQL a missing number reads as 0, as printf('%04d') had it in the grid.
    void sqlNull()
    {
        db::Connection c;
        QVERIFY(c.openInMemory());
        // The NULL is written into the SQL, so the function receives a real SQL null and not a
        // bound zero.
        db::Statement s = c.prepare(QStringLiteral("select unnumber(NULL)"));
        QVERIFY(s.next());
        QCOMPARE(s.text(0), QStringLiteral("0000"));
    }
};

QTEST_GUILESS_MAIN(TestUnNumber)
#include "tst_unnumber.moc"
