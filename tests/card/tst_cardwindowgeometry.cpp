/*
 * Checks the arithmetic behind the card window without opening one: which stored place is taken
 * over or corrected, and where the buttons and the text box go for a given size. All measures are
 * in twips, 15 to the pixel. Both tests are tables whose rows sit on or near the limits, so a
 * changed comparison or order of steps shows up as a single failing row.
 */
#include "card/CardWindowGeometry.h"

#include <QTest>

using common::TwipsRect;

// Lets TwipsRect be a column type of the test tables. It has to stand outside any namespace and
// before the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(TwipsRect)

namespace {
// A screen of 1920 by 1080 pixels, which is 28800 by 16200 twips; the rows below are chosen around
// these limits.
constexpr int screenWidth = 1920 * 15;
constexpr int screenHeight = 1080 * 15;
} // namespace

class TestCardWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void restoredPlace_data()
    {
        QTest::addColumn<QStringList>("stored"); // left, top, width, height
        QTest::addColumn<bool>("restored");
        QTest::addColumn<TwipsRect>("place");
        QTest::newRow("never saved") << QStringList{"0", "0", "0", "0"} << false << TwipsRect{};
        QTest::newRow("left 0, others set") << QStringList{"0", "3000", "9000", "6000"} << false << TwipsRect{};
        // Text that is no number has the same effect as a left of 0: nothing is restored, although
        // the other three values are good.
        QTest::newRow("left not a number") << QStringList{"abc", "3000", "9000", "6000"} << false << TwipsRect{};
        QTest::newRow("as saved") << QStringList{"1500", "3000", "9000", "6000"} << true
                                  << TwipsRect{1500, 3000, 9000, 6000};
        QTest::newRow("width 3000 raised") << QStringList{"1500", "3000", "3000", "6000"} << true
                                           << TwipsRect{1500, 3000, 4000, 6000};
        QTest::newRow("height raised") << QStringList{"1500", "3000", "9000", "100"} << true
                                       << TwipsRect{1500, 3000, 9000, 2500};
        // 30000 lies beyond the right edge at 28800, so left becomes 1000; the next row, exactly
        // at 28800, is still accepted.
        QTest::newRow("left beyond the screen") << QStringList{"30000", "3000", "9000", "6000"} << true
                                                << TwipsRect{1000, 3000, 9000, 6000};
        QTest::newRow("left at the screen edge stays")
            << QStringList{"28800", "3000", "9000", "6000"} << true << TwipsRect{28800, 3000, 9000, 6000};
        // The right edge would be at -9500 + 9000 = -500, entirely off the screen, so left becomes
        // 1000.
        QTest::newRow("window left of the screen") << QStringList{"-9500", "3000", "9000", "6000"} << true
                                                   << TwipsRect{1000, 3000, 9000, 6000};
        // The minimum width must be applied before the position is checked: -3900 + 4000 = 100 is
        // still on the screen, while the stored width would give -3800 and move the window.
        QTest::newRow("raised width brings it back") << QStringList{"-3900", "3000", "100", "6000"} << true
                                                     << TwipsRect{-3900, 3000, 4000, 6000};
        QTest::newRow("top beyond the screen") << QStringList{"1500", "17000", "9000", "6000"} << true
                                               << TwipsRect{1500, 2000, 9000, 6000};
        // The lower edge is at -500 + 3000 = 2500, so part of the window can be seen and top
        // stays. In the row after next it is at -3500 + 3000 = -500, and top becomes 2000.
        QTest::newRow("top -500, height 3000 stays") << QStringList{"1500", "-500", "9000", "3000"} << true
                                                     << TwipsRect{1500, -500, 9000, 3000};
        QTest::newRow("window above the screen") << QStringList{"1500", "-3500", "9000", "3000"} << true
                                                 << TwipsRect{1500, 2000, 9000, 3000};
        // With a good left the place is restored even if the rest is unreadable: top falls to 0
        // and the sizes to their minimum.
        QTest::newRow("garbage sizes") << QStringList{"1500", "x", "12abc", ""} << true
                                       << TwipsRect{1500, 0, 4000, 2500};
        // Blanks are ignored and decimals rounded to the nearest twip, not cut off: 2999.6 becomes
        // 3000.
        QTest::newRow("decimals and blanks") << QStringList{" 1500.4", "2999.6", "9000", "6000"} << true
                                             << TwipsRect{1500, 3000, 9000, 6000};
        // A width too large for an integer ends at the minimum of 4000 and not at some huge value.
        QTest::newRow("out of range") << QStringList{"1500", "3000", "1e300", "-1e300"} << true
                                      << TwipsRect{1500, 3000, 4000, 2500};
    }
    void restoredPlace()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, restored);
        QFETCH(TwipsRect, place);
        const std::optional<TwipsRect> r =
            card::restoredCardPlace(stored[0], stored[1], stored[2], stored[3], screenWidth, screenHeight);
        // Rows that are not restored carry an empty place, which is never compared.
        QCOMPARE(r.has_value(), restored);
        if (restored) {
            QCOMPARE(r->left, place.left);
            QCOMPARE(r->top, place.top);
            QCOMPARE(r->width, place.width);
            QCOMPARE(r->height, place.height);
        }
    }

    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<TwipsRect>("close");
        QTest::addColumn<TwipsRect>("print");
        QTest::addColumn<TwipsRect>("text");
        // Close 300 from the right and 500 from the bottom; Print 300 left of Close; the text box
        // 150 above the buttons and 250 narrower than the window.
        QTest::newRow("designed") << 8025 << 5835 << TwipsRect{6390, 5020, 1335, 315}
                                  << TwipsRect{4755, 5020, 1335, 315} << TwipsRect{60, 120, 7775, 4750};
        // 3000 by 1000 is first raised to 4000 by 2500 and then laid out, so Close stands at 4000
        // - 300 - 1335 = 2365. With the size as given it would be at 1365, and above the window's
        // top edge if the height were lower still.
        QTest::newRow("too small springs back") << 3000 << 1000 << TwipsRect{2365, 1685, 1335, 315}
                                                << TwipsRect{730, 1685, 1335, 315} << TwipsRect{60, 120, 3750, 1415};
    }
    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(TwipsRect, close);
        QFETCH(TwipsRect, print);
        QFETCH(TwipsRect, text);
        const card::CardLayout l = card::cardLayout(width, height);
        // The layout also returns the window size it used, which must not be below the minimum
        // even when the size passed in is.
        QVERIFY(l.windowWidth >= card::cardMinimumWidth && l.windowHeight >= card::cardMinimumHeight);
        QVERIFY(l.close == close);
        QVERIFY(l.print == print);
        QVERIFY(l.text == text);
    }
};

QTEST_GUILESS_MAIN(TestCardWindowGeometry)
#include "tst_cardwindowgeometry.moc"
