/*
 * Checks the window arithmetic of the geometry namespace against tables of numbers: where the main
 * window opens, how its controls share the width and how high it becomes for the first grid. Sizes
 * are in twips, 15 to a pixel, and stored settings go in as text, the way the functions take them.
 * Each _data slot fills the columns that the slot of the same name fetches, so column names and
 * types must agree on both sides. No widget is created, so a guiless runner is enough.
 */
#include "app/MainWindowGeometry.h"

#include <QtTest>

using namespace geometry;
using common::toPixels;

// Lets the rectangle serve as a test column, which Qt Test stores by metatype. The macro has to
// stand at global scope, ahead of the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(common::TwipsRect)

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
        // A restored window is at least 6500 wide, while firstRunPlace does not go below 7000.
        QTest::newRow("narrow width") << "0" << "0" << "5000" << 0 << 0 << 6500;
        QTest::newRow("left beyond right edge") << "24001" << "0" << "7000" << 1000 << 0 << 7000;
        QTest::newRow("left at right edge stays") << "24000" << "0" << "7000" << 24000 << 0 << 7000;
        // Left plus width decides: -7001 + 7000 = -1 is off the screen and gives 1000, while -500
        // + 7000 leaves 6500 showing and is kept.
        QTest::newRow("whole window off to the left") << "-7001" << "0" << "7000" << 1000 << 0 << 7000;
        QTest::newRow("partly off to the left stays") << "-500" << "0" << "7000" << -500 << 0 << 7000;
        QTest::newRow("top below bottom edge") << "0" << "15001" << "7000" << 0 << 1000 << 7000;
        // The turning point is 3600 above the screen: -3601 falls back to 1000, -3600 is kept.
        QTest::newRow("top far above") << "0" << "-3601" << "7000" << 0 << 1000 << 7000;
        QTest::newRow("top partly above stays") << "0" << "-3600" << "7000" << 0 << -3600 << 7000;
        // Halves go to the even neighbour: 1234.5 becomes 1234 and 99.5 becomes 100.
        QTest::newRow("decimal text") << "1234.5" << "99.5" << "8000.4" << 1234 << 100 << 8000;
        // Not numbers: read as 0 rather than ending the program.
        QTest::newRow("garbage") << "abc" << "" << "wide" << 0 << 0 << 6500;
        // Too big for a 32-bit int, so the place falls back to 1000 and the width to 6500. The
        // 99999999 of the next row still fits and is cut to the screen's 24000 instead.
        QTest::newRow("too large") << "99999999999" << "99999999999" << "99999999999" << 1000 << 1000 << 6500;
        // A width no screen can show: cut to the screen and moved onto it.
        QTest::newRow("wider than the screen") << "1000" << "2000" << "99999999" << 0 << 2000 << 24000;
        QTest::newRow("as wide as the screen stays") << "0" << "0" << "24000" << 0 << 0 << 24000;
    }
    void restoredPlace()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(int, expLeft);
        QFETCH(int, expTop);
        QFETCH(int, expWidth);
        // The namespace is spelled out because the slot of the same name hides the function inside
        // the class.
        const common::TwipsRect p = geometry::restoredPlace(left, top, width, 24000, 15000);
        QCOMPARE(p.left, expLeft);
        QCOMPARE(p.top, expTop);
        QCOMPARE(p.width, expWidth);
        QCOMPARE(p.height, 3600 + quickFindStripHeight);
    }

    void firstRunPlace_data()
    {
        QTest::addColumn<common::TwipsRect>("screen");
        QTest::addColumn<common::TwipsRect>("expected");
        // Each side is 60% of the screen's and centred: 28800 * 0.6 = 17280 wide, (28800 - 17280)
        // / 2 = 5760 from the left.
        QTest::newRow("1920 x 1080") << common::TwipsRect{0, 0, 28800, 16200} << common::TwipsRect{5760, 3240, 17280, 9720};
        QTest::newRow("odd share rounds up") << common::TwipsRect{0, 0, 20001, 12001}
                                             << common::TwipsRect{4000, 2400, 12001, 7201};
        // The area's own origin is added: 1000 + (20000 - 12000) / 2 = 5000.
        QTest::newRow("free area beside a panel") << common::TwipsRect{1000, 500, 20000, 10000}
                                                  << common::TwipsRect{5000, 2500, 12000, 6000};
        // 60% would be 5400 x 3600, so the minimum of 7000 x 4080 is centred instead: (9000 -
        // 7000) / 2 = 1000.
        QTest::newRow("tiny screen: the minimum size") << common::TwipsRect{0, 0, 9000, 6000}
                                                       << common::TwipsRect{1000, 960, 7000, 4080};
    }
    void firstRunPlace()
    {
        QFETCH(common::TwipsRect, screen);
        QFETCH(common::TwipsRect, expected);
        const common::TwipsRect p = geometry::firstRunPlace(screen);
        QCOMPARE(QList<int>({p.left, p.top, p.width, p.height}),
                 QList<int>({expected.left, expected.top, expected.width, expected.height}));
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
        // Fixed amounts come off the width: 9000 - 3195 = 5805 for the name box, 9000 - 1575 =
        // 7425 for Find, 9000 - 600 = 8400 for the grid. The name column gets 8400 - 5200 - 320 =
        // 2880, and the grid height is 6000 - 3040 = 2960.
        QTest::newRow("9000 wide") << 9000 << 6000 << 5805 << 7425 << 8400 << 2880 << 2960;
        // The name column keeps a readable width; the grid scrolls sideways instead.
        QTest::newRow("minimum") << 7000 << 3000 << 3805 << 5425 << 6400 << 1500 << 500;
        // Laid out as 7000 wide. The name column would get 6400 - 5520 = 880 and the grid height
        // 3000 - 3040 = -40, so the lower limits 1500 and 500 apply.
        QTest::newRow("narrower counts as minimum") << 5000 << 3000 << 3805 << 5425 << 6400 << 1500 << 500;
        // 10196 - 3195 = 7001 is one past the name box's limit; the grid and its name column go on
        // growing.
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
        // The quick find spans from the captions to the buttons' right edge.
        QCOMPARE(l.quickFindWidth, findLeft + 1275 - 300);
    }

    void nameColumn_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("expected");
        QTest::newRow("designed columns") << 8400 << 5200 << 2880;
        QTest::newRow("columns fitted wider") << 8400 << 6000 << 2080;
        QTest::newRow("columns fitted narrower") << 8400 << 4000 << 4080;
        QTest::newRow("no room left") << 6400 << 6000 << 1500;
    }
    void nameColumn()
    {
        QFETCH(int, gridWidth);
        QFETCH(int, others);
        QFETCH(int, expected);
        QCOMPARE(nameColumnWidth(gridWidth, others), expected);
        // The grid is 600 narrower than the window, so a window 600 wider must lead to the same
        // column through layoutFor.
        QCOMPARE(layoutFor(gridWidth + 600, 6000, others).nameColumnWidth, expected);
    }

    void heights()
    {
        QCOMPARE(minimumHeight(false), 3600 + quickFindStripHeight);
        QCOMPARE(minimumHeight(true), 4500 + quickFindStripHeight);
        QCOMPARE(heightForFirstGrid(QStringLiteral("6500")), 6500);
        QCOMPARE(heightForFirstGrid(QStringLiteral("5000")), 5500);
        QCOMPARE(heightForFirstGrid(QStringLiteral("9000.5")), 9000);
        QCOMPARE(heightForFirstGrid(QStringLiteral("tall")), 5500);
        QCOMPARE(toPixels(7000), 467);
    }

    void firstGridHeight_data()
    {
        QTest::addColumn<QString>("stored"); // "-": nothing stored
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("expected");
        QTest::newRow("stored") << "8000" << 4080 << 15000 << 8000;
        // A stored height counts before the current one: 5000 is raised to 5500 although the
        // window is 9000 high.
        QTest::newRow("stored low") << "5000" << 9000 << 15000 << 5500;
        QTest::newRow("stored beyond the screen") << "99999999" << 4080 << 15000 << 15000;
        // With nothing stored, the larger of 6500 and the current height is taken and then cut to
        // the screen: 4080 gives 6500, 9720 stays, and a screen of 6000 gives 6000.
        QTest::newRow("nothing stored, small window") << "-" << 4080 << 15000 << 6500;
        QTest::newRow("nothing stored, first-run window kept") << "-" << 9720 << 16200 << 9720;
        QTest::newRow("screen lower than the default") << "-" << 4080 << 6000 << 6000;
    }
    void firstGridHeight()
    {
        QFETCH(QString, stored);
        QFETCH(int, current);
        QFETCH(int, screen);
        QFETCH(int, expected);
        const std::optional<QString> value = stored == QLatin1String("-") ? std::nullopt : std::optional<QString>(stored);
        QCOMPARE(heightForFirstGrid(value, current, screen), expected);
    }

    void topOnScreen_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expected");
        QTest::newRow("fits") << 1000 << 9000 << 1000;
        // 8000 + 9000 = 17000 passes the screen's 15000, so the top becomes 15000 - 9000 = 6000. A
        // height of 20000 would give -5000, hence 0 in the next row.
        QTest::newRow("bottom off the screen: moved up") << 8000 << 9000 << 6000;
        QTest::newRow("taller than the screen: at the top") << 500 << 20000 << 0;
    }
    void topOnScreen()
    {
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(int, expected);
        QCOMPARE(geometry::topOnScreen(top, height, 15000), expected);
        QCOMPARE(toPixels(15), 1);
    }
};

QTEST_GUILESS_MAIN(TestGeometry)
#include "tst_geometry.moc"
