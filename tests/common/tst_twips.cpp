/*
 * Checks the conversion between twips and pixels at 15 twips to the pixel, for single lengths and
 * for rectangles. Whole pixels are rounded to the nearest, while exact pixel fractions must
 * convert back without loss.
 */
#include "common/Twips.h"

#include <QtTest>

using namespace common;

class TestTwips : public QObject
{
    Q_OBJECT
private slots:
    void toNearestPixel_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("whole pixel") << 4380 << 292;
        QTest::newRow("below half a pixel rounds down") << 7 << 0;
        QTest::newRow("above half a pixel rounds up") << 8 << 1;
        // 7000 / 15 is 466.67, so 467; below, -100 / 15 is -6.67 and goes to -7, away from zero.
        QTest::newRow("main window minimum width") << 7000 << 467;
        QTest::newRow("negative below half") << -50 << -3;
        QTest::newRow("negative above half") << -100 << -7;
    }
    void toNearestPixel()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(toPixels(twips), pixels);
        QCOMPARE(toPixels(TwipsRect{twips, 0, twips, 15}), QRect(pixels, 0, pixels, 1));
    }

    // Card indents go into a document as fractions of a pixel and must come back as the same twips.
    void documentLengthsComeBackUnchanged()
    {
        // One twip is a fifteenth of a pixel, which a double cannot hold exactly, so cutting off
        // instead of rounding could lose a twip.
        for (int twips = -3000; twips <= 12000; ++twips)
            QCOMPARE(toTwips(toPixelsExact(twips)), twips);
        QCOMPARE(toTwips(QRect(-3, 4, 100, 60)), (TwipsRect{-45, 60, 1500, 900}));
    }
};

QTEST_GUILESS_MAIN(TestTwips)
#include "tst_twips.moc"
