/*
 * Pins down three number rules with tables: reading a number from the start of a text, rounding a
 * double to 16 bits, and telling whether a text is a whole number. The first is lenient and falls
 * back to 0, the second reports a value out of range as an empty optional, and the third is strict
 * about each character.
 */
#include "common/NumberText.h"

#include <QtTest>

class TestNumberText : public QObject
{
    Q_OBJECT
private slots:
    void numberAtStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "12" << 12.0;
        QTest::newRow("leading blanks") << "   1" << 1.0;
        QTest::newRow("decimal") << "2.5" << 2.5;
        QTest::newRow("trailing junk") << "42abc" << 42.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // The sign counts as part of the number, but a sign or a point without digits gives 0, as
        // the next rows show.
        QTest::newRow("negative") << "-500" << -500.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("one point zero") << "1.0" << 1.0;
    }
    void numberAtStart()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a tiny relative difference, but where 0 is expected nothing
        // except 0 passes.
        QCOMPARE(common::numberAtStart(text), expected);
    }

    void toInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected"); // -99999 = out of range
        // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
        QTest::newRow("half to even down") << 2.5 << 2;
        QTest::newRow("half to even up") << 3.5 << 4;
        QTest::newRow("negative half") << -2.5 << -2;
        QTest::newRow("max") << 32767.0 << 32767;
        QTest::newRow("too large") << 32768.0 << -99999;
        QTest::newRow("too small") << -32769.0 << -99999;
    }
    void toInt16()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        const auto r = common::toInt16(value);
        // The marker lies outside the 16-bit range, so it cannot be mistaken for a real result.
        if (expected == -99999)
            QVERIFY(!r.has_value());
        else
            QCOMPARE(int(r.value()), expected);
    }

    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::newRow("digits") << "0012" << true;
        QTest::newRow("signed") << "-3" << true;
        // A leading blank is refused here, although numberAtStart skips it.
        QTest::newRow("blank") << " 12" << false;
        QTest::newRow("decimal") << "1.5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign") << "+" << false;
    }
    void wholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QCOMPARE(common::isWholeNumber(text), whole);
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
