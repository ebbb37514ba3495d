/*
 * Checks the geometry of PageArrangement as plain numbers: an arrangement is built from a mode, a
 * paper size, a page count and a view size, then asked for rectangles, visible pages and scroll
 * limits. Some tests check rules at many scroll positions, others compare exact pixels or page
 * numbers. Pages count from 0 here, and a scroll value means pixels in page width mode but rows of
 * sheets in the other modes.
 */
#include "print/PageArrangement.h"

#include <QtTest>

using print::PageArrangement;
using print::PreviewMode;

namespace {

const QSizeF a4(210, 297);

// The scroll positions worth checking: every row position, or a spread of pixel positions with
// both ends.
QList<int> scrollPositions(const PageArrangement& pages)
{
    // The loop stops short of the maximum, which is then appended, so the end is listed exactly
    // once even when it is no multiple of the stride. With nothing to scroll the list is just {0}.
    QList<int> positions;
    const int stride = pages.mode() == PreviewMode::PageWidth ? 97 : 1;
    for (int s = 0; s < pages.scrollMaximum(); s += stride)
        positions.append(s);
    positions.append(pages.scrollMaximum());
    return positions;
}

} // namespace

class TestPageArrangement : public QObject
{
    Q_OBJECT

private slots:
    void pagesInViewAtEveryScroll_data();
    void pagesInViewAtEveryScroll();
    void placesAsNumbers_data();
    void placesAsNumbers();
    void twoPagesSideBySide();
    void currentPageFollowsScroll_data();
    void currentPageFollowsScroll();
    void printableAreaOnTheSheet();
};

void TestPageArrangement::pagesInViewAtEveryScroll_data()
{
    QTest::addColumn<PreviewMode>("mode");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<int>("pages");

    const struct {
        const char* name;
        PreviewMode mode;
    } modes[] = {{"whole page", PreviewMode::WholePage},
                 {"page width", PreviewMode::PageWidth},
                 {"two pages", PreviewMode::TwoPages},
                 {"thumbnail", PreviewMode::Thumbnail}};
    const struct {
        const char* name;
        QSize size;
        QSizeF paper;
    } views[] = {{"wide screen", QSize(1900, 950), a4},
                 {"tall window", QSize(500, 1200), a4},
                 {"landscape paper", QSize(1200, 800), a4.transposed()},
                 {"tiny", QSize(40, 30), a4}};
    for (const auto& m : modes) {
        for (const auto& v : views) {
            // The counts sit at edges: 12 pages fill a thumbnail view exactly, 13 need a fourth
            // row, and 5 leave the last spread with one page.
            for (int pages : {1, 2, 5, 12, 13, 31}) {
                QTest::addRow("%s, %s, %d pages", m.name, v.name, pages) << m.mode << v.size << v.paper << pages;
            }
        }
    }
}

void TestPageArrangement::pagesInViewAtEveryScroll()
{
    QFETCH(PreviewMode, mode);
    QFETCH(QSize, viewport);
    QFETCH(QSizeF, paper);
    QFETCH(int, pages);
    const PageArrangement arrangement(mode, paper, pages, viewport);
    const QRect view(QPoint(0, 0), viewport);
    // These are upper limits, since a last row or spread may be short. Page width has none,
    // because its view can stand across a page edge or be taller than a page.
    const int inView = mode == PreviewMode::Thumbnail ? 12 : mode == PreviewMode::TwoPages ? 2 : 1;
    QVERIFY(arrangement.columns() <= 4);

    for (int scroll : scrollPositions(arrangement)) {
        const QList<int> visible = arrangement.visiblePages(scroll);
        QVERIFY(!visible.isEmpty());
        if (mode != PreviewMode::PageWidth)
            QVERIFY2(visible.size() <= inView, qPrintable(QString::number(visible.size())));
        for (int page = 0; page < pages; ++page) {
            const QRect r = arrangement.pageRect(page, scroll);
            // Checked both ways: a listed page must touch the view, and a page left out must not.
            QCOMPARE(visible.contains(page), r.intersects(view));
            if (!visible.contains(page))
                continue;
            // Nothing is cut off at the sides; where the view moves by rows, nothing at all.
            if (viewport.width() > 100) {
                QVERIFY(r.left() >= 0 && r.right() < viewport.width());
                if (mode != PreviewMode::PageWidth)
                    QVERIFY(view.contains(r));
            }
            for (int other : visible)
                QVERIFY(other == page || !r.intersects(arrangement.pageRect(other, scroll)));
            // pageAt has to undo pageRect at the same scroll position.
            QCOMPARE(arrangement.pageAt(QRectF(r).center(), scroll), page);
        }
        QVERIFY(visible.contains(arrangement.pageAtScroll(scroll)));
    }
    QVERIFY(arrangement.visiblePages(0).contains(0));
    QVERIFY(arrangement.visiblePages(arrangement.scrollMaximum()).contains(pages - 1));
    // Every page can be brought into view from either end.
    for (int page = 0; page < pages; ++page) {
        for (int from : {0, arrangement.scrollMaximum()}) {
            const int scroll = arrangement.scrollToShow(page, from);
            // Clamping may not change the result, so scrollToShow itself has to stay within the
            // range.
            QCOMPARE(arrangement.clampScroll(scroll), scroll);
            QVERIFY(arrangement.visiblePages(scroll).contains(page));
        }
    }
}

// In whole page mode two gaps of 12 leave 676 of the 700 pixels of height. The width is then 676 x
// 210 / 297 = 477 and the left edge (1000 - 477) / 2 = 261, both cut to whole pixels.
void TestPageArrangement::placesAsNumbers_data()
{
    QTest::addColumn<PreviewMode>("mode");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("scrollMaximum");

    // A view of 1000 x 700 pixels, paper 210 x 297, 12 pixels between sheets.
    QTest::newRow("whole page, fitted to the height") << PreviewMode::WholePage << 10 << 3 << 3
                                                      << QRect(261, 12, 477, 676) << 9;
    // The width is 1000 - 24 = 976 and the height 976 x 297 / 210 = 1380, so page tops lie 1392
    // apart. The maximum is the height of all pages less the view's 700, here 13232.
    QTest::newRow("page width, third page") << PreviewMode::PageWidth << 10 << 2 << 0
                                            << QRect(12, 12 + 2 * 1392, 976, 1380) << 12 + 10 * 1392 - 700;
    // Two sheets of 477 and a gap make 966, so the left sheet starts at 17 and the right one at 17
    // + 477 + 12 = 506. Five pages make three spreads, at scroll 0 to 2.
    QTest::newRow("two pages, right of the second spread") << PreviewMode::TwoPages << 5 << 3 << 1
                                                           << QRect(506, 12, 477, 676) << 2;
    // Page 5 is in the second of four columns; the row is 4 x 153 + 3 x 12 = 648 wide and starts
    // at 176. Rows are 700 / 3 = 233 apart, so its top is 8 + 233 = 241. Thirty pages make 8 rows,
    // 3 in view, hence a maximum of 5.
    QTest::newRow("thumbnail, second row") << PreviewMode::Thumbnail << 30 << 5 << 0
                                           << QRect(176 + 165, 241, 153, 217) << 5;
    QTest::newRow("thumbnail, scrolled a row") << PreviewMode::Thumbnail << 30 << 5 << 1
                                               << QRect(176 + 165, 8, 153, 217) << 5;
    // A row that is not full is centred by its own width: 3 x 153 + 2 x 12 = 483, and (1000 - 483)
    // / 2 gives 258.
    QTest::newRow("thumbnail, three pages in the middle") << PreviewMode::Thumbnail << 3 << 0 << 0
                                                          << QRect(258, 8, 153, 217) << 0;
    QTest::newRow("no such page") << PreviewMode::Thumbnail << 3 << 3 << 0 << QRect() << 0;
}

void TestPageArrangement::placesAsNumbers()
{
    QFETCH(PreviewMode, mode);
    QFETCH(int, pages);
    QFETCH(int, page);
    QFETCH(int, scroll);
    QFETCH(QRect, place);
    QFETCH(int, scrollMaximum);
    const PageArrangement arrangement(mode, a4, pages, QSize(1000, 700));
    QCOMPARE(arrangement.pageRect(page, scroll), place);
    QCOMPARE(arrangement.scrollMaximum(), scrollMaximum);
}

void TestPageArrangement::twoPagesSideBySide()
{
    for (const QSize& viewport : {QSize(1000, 700), QSize(600, 900), QSize(1900, 500)}) {
        const PageArrangement arrangement(PreviewMode::TwoPages, a4, 7, viewport);
        for (int spread = 0; spread < 3; ++spread) {
            const int left = 2 * spread;
            QCOMPARE(arrangement.visiblePages(spread), (QList<int>{left, left + 1}));
            const QRect a = arrangement.pageRect(left, spread);
            const QRect b = arrangement.pageRect(left + 1, spread);
            QCOMPARE(a.top(), b.top());
            // QRect::right() is the last pixel inside, hence the extra 1: in the first view 506 -
            // 493 - 1 = 12.
            QCOMPARE(b.left() - a.right() - 1, PageArrangement::gap);
            // The spread sits in the middle of the view.
            QVERIFY(qAbs(a.left() - (viewport.width() - 1 - b.right())) <= 1);
        }
        QCOMPARE(arrangement.visiblePages(3), QList<int>{6});
    }
}

void TestPageArrangement::currentPageFollowsScroll_data()
{
    QTest::addColumn<PreviewMode>("mode");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("expected");

    // 30 pages; in a view of 1000 x 700 a page width page is 1380 pixels high, 1392 apart.
    const QSize view(1000, 700);
    QTest::newRow("thumbnail: a chosen page still in view stays") << PreviewMode::Thumbnail << view << 5 << 1 << 5;
    // At scroll 2 the view holds pages 8 to 19, so the first of them takes over from page 5.
    QTest::newRow("thumbnail: a chosen page out of view gives way") << PreviewMode::Thumbnail << view << 5 << 2 << 8;
    QTest::newRow("thumbnail: scrolled up past it") << PreviewMode::Thumbnail << view << 28 << 3 << 12;
    QTest::newRow("two pages: the left of the spread") << PreviewMode::TwoPages << view << 1 << 4 << 8;
    QTest::newRow("whole page: the page shown") << PreviewMode::WholePage << view << 0 << 17 << 17;
    QTest::newRow("page width: the top of page 4") << PreviewMode::PageWidth << view << 0 << 3 * 1392 << 3;
    QTest::newRow("page width: page 4 fills the middle") << PreviewMode::PageWidth << view << 9 << 3 * 1392 + 1000 << 3;
    // The middle of the view is 1100 + 350 = 1450 pixels past the scroll value of page index 3,
    // and index 4 begins at 1404. In the row above it was 1350, still on index 3.
    QTest::newRow("page width: page 5 reaches the middle") << PreviewMode::PageWidth << view << 3 << 3 * 1392 + 1100 << 4;
    // Pages of 390 pixels in a view of 2000: the last never reaches the middle.
    QTest::newRow("page width: the end shows the last") << PreviewMode::PageWidth << QSize(300, 2000) << 0 << 99999 << 29;
    // The maximum is 12 + 30 x 402 - 2000 = 10072. One pixel before it the middle, 11071, lies on
    // page 27, which wins although page 29 is current and still in view.
    QTest::newRow("page width: just before the end") << PreviewMode::PageWidth << QSize(300, 2000) << 29 << 10071 << 27;
}

void TestPageArrangement::currentPageFollowsScroll()
{
    QFETCH(PreviewMode, mode);
    QFETCH(QSize, viewport);
    QFETCH(int, current);
    QFETCH(int, scroll);
    QFETCH(int, expected);
    const PageArrangement arrangement(mode, a4, 30, viewport);
    QCOMPARE(arrangement.followScroll(current, scroll), expected);
}

void TestPageArrangement::printableAreaOnTheSheet()
{
    const QRectF paper(0, 0, 595, 842);
    const QRectF printable(42.5, 42.5, 510, 757);
    // The sheet is drawn at half the paper's size, so the offsets and sizes are halved: 100 + 42.5
    // / 2 = 121.25. With an empty paper rectangle there is no scale to take, and the whole sheet
    // comes back.
    QCOMPARE(print::printableArea(QRectF(100, 50, 297.5, 421), paper, printable),
             QRectF(121.25, 71.25, 255, 378.5));
    QCOMPARE(print::printableArea(QRectF(100, 50, 297.5, 421), QRectF(), printable), QRectF(100, 50, 297.5, 421));
}

QTEST_GUILESS_MAIN(TestPageArrangement)
#include "tst_pagearrangement.moc"
