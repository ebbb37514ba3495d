#include "app/MainWindowGeometry.h"

#include <QtTest>

using namespace geometry;
using units::toPixels;

class TestGeometry : public QObject
{
    Q_OBJECT
private slots:
    void restoredPlace_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("expLeft");
        QTest::addColumn<int>("expTop");
        QTest::addColumn<int>("expWidth");
        // Screen 24000 x 15000 twips.
        QTest::newRow("defaults") << "1000" << "1000" << "6500" << 1000 << 1000 << 6500;
        QTest::newRow("stored") << "2000" << "3000" << "9000" << 2000 << 3000 << 9000;
        QTest::newRow("narrow width") << "0" << "0" << "5000" << 0 << 0 << 6500;
        QTest::newRow("left beyond right edge") << "24001" << "0" << "7000" << 1000 << 0 << 7000;
        QTest::newRow("left at right edge stays") << "24000" << "0" << "7000" << 24000 << 0 << 7000;
        QTest::newRow("whole window off to the left") << "-7001" << "0" << "7000" << 1000 << 0 << 7000;
        QTest::newRow("partly off to the left stays") << "-500" << "0" << "7000" << -500 << 0 << 7000;
        QTest::newRow("top below bottom edge") << "0" << "15001" << "7000" << 0 << 1000 << 7000;
        QTest::newRow("top far above") << "0" << "-3601" << "7000" << 0 << 1000 << 7000;
        QTest::newRow("top partly above stays") << "0" << "-3600" << "7000" << 0 << -3600 << 7000;
        QTest::newRow("decimal text") << "1234.5" << "99.5" << "8000.4" << 1234 << 100 << 8000;
        // Not numbers: read as 0 rather than ending the program.
        QTest::newRow("garbage") << "abc" << "" << "wide" << 0 << 0 << 6500;
        QTest::newRow("too large") << "99999999999" << "99999999999" << "99999999999" << 1000 << 1000 << 6500;
    }
    void restoredPlace()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(int, expLeft);
        QFETCH(int, expTop);
        QFETCH(int, expWidth);
        const units::TwipsRect p = geometry::restoredPlace(left, top, width, 24000, 15000);
        QCOMPARE(p.left, expLeft);
        QCOMPARE(p.top, expTop);
        QCOMPARE(p.width, expWidth);
        QCOMPARE(p.height, 3600);
    }

    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("findLeft");
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("nameColumn");
        QTest::addColumn<int>("gridHeight");
        QTest::newRow("9000 wide") << 9000 << 6000 << 5805 << 7425 << 8400 << 2880 << 2960;
        QTest::newRow("minimum") << 7000 << 3000 << 3805 << 5425 << 6400 << 880 << 500;
        QTest::newRow("narrower counts as minimum") << 5000 << 3000 << 3805 << 5425 << 6400 << 880 << 500;
        QTest::newRow("name box stops at 7000") << 10196 << 6000 << 7000 << 8621 << 9596 << 4076 << 2960;
        QTest::newRow("very wide") << 40000 << 20000 << 7000 << 38425 << 39400 << 33880 << 16960;
    }
    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, inner);
        QFETCH(int, nameWidth);
        QFETCH(int, findLeft);
        QFETCH(int, gridWidth);
        QFETCH(int, nameColumn);
        QFETCH(int, gridHeight);
        const Layout l = layoutFor(width, inner);
        QCOMPARE(l.nameWidth, nameWidth);
        QCOMPARE(l.findLeft, findLeft);
        QCOMPARE(l.clearLeft, findLeft);
        QCOMPARE(l.gridWidth, gridWidth);
        QCOMPARE(l.nameColumnWidth, nameColumn);
        QCOMPARE(l.gridHeight, gridHeight);
        QCOMPARE(l.frameWidth, std::max(width, 7000) + 200);
    }

    void heights()
    {
        QCOMPARE(minimumHeight(false), 3600);
        QCOMPARE(minimumHeight(true), 4500);
        QCOMPARE(heightForFirstGrid(QStringLiteral("6500")), 6500);
        QCOMPARE(heightForFirstGrid(QStringLiteral("5000")), 5500);
        QCOMPARE(heightForFirstGrid(QStringLiteral("9000.5")), 9000);
        QCOMPARE(heightForFirstGrid(QStringLiteral("tall")), 5500);
        QCOMPARE(toPixels(7000), 467);
        QCOMPARE(toPixels(15), 1);
    }
};

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
