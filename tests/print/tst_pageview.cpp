/*
 * Drives a PageView over a laid-out document and checks it from outside: by the pixels it paints,
 * by its current page and scroll position, and by its signals. The tests share one long document
 * that is built once and not changed; the reload test builds its own because it replaces the
 * content. The view counts pages from 1 while its arrangement counts from 0, so the tests convert
 * between the two.
 */
#include "print/PageView.h"
#include "print/PrintDocument.h"

#include <QPageLayout>
#include <QPageSize>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

using print::PageView;
using print::PreviewMode;
using print::PrintDocument;

namespace {

// A document of one long card, `lines` paragraphs of text flowing over many pages.
void build(PrintDocument& document, int lines, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    // The paper is set before the document is started, so that the text is laid out for it.
    document.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(15, 15, 15, 15),
                                       QPageLayout::Millimeter));
    QTextDocument card;
    QTextCursor cursor(&card);
    for (int i = 0; i < lines; ++i) {
        // A new QTextDocument already has one empty paragraph, so a block is inserted only between
        // lines; this gives exactly `lines` paragraphs.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Line %1 of the card, with words enough to show as ink").arg(i + 1));
    }
    document.startDocument();
    document.appendDocument(card);
    document.endDocument();
}

bool isWhite(const QImage& image, const QPoint& point)
{
    return image.pixelColor(point) == QColor(Qt::white);
}

// Some dark pixel inside `area`: the page's text was drawn.
bool hasInk(const QImage& image, const QRect& area)
{
    // The bounds are inclusive, as QRect::bottom() and right() are the last pixels inside. The
    // area must lie within the image; an empty one gives false.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

} // namespace

class TestPageView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsThePagesOfEachMode_data();
    void showsThePagesOfEachMode();
    void navigationMovesTheCurrentPage_data();
    void navigationMovesTheCurrentPage();
    void wheelAndClick();
    void reloadFollowsTheRebuiltDocument();

private:
    PrintDocument m_document;
};

void TestPageView::initTestCase()
{
    build(m_document, 1500);
    // The tests go to page 17 and fill a view with 12 thumbnails. The last page must also lie
    // outside the first thumbnail view, or it could stay current when the view is scrolled to the
    // top.
    QVERIFY(m_document.pageCount() > 20);
}

void TestPageView::showsThePagesOfEachMode_data()
{
    QTest::addColumn<PreviewMode>("mode");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("marked"); // the current page is marked among the others
    QTest::newRow("whole page") << PreviewMode::WholePage << 1 << false;
    QTest::newRow("page width") << PreviewMode::PageWidth << 1 << false;
    QTest::newRow("two pages") << PreviewMode::TwoPages << 2 << true;
    QTest::newRow("thumbnail") << PreviewMode::Thumbnail << 12 << true;
}

void TestPageView::showsThePagesOfEachMode()
{
    QFETCH(PreviewMode, mode);
    QFETCH(int, shown);
    QFETCH(bool, marked);
    PageView view(m_document);
    view.resize(1000, 760);
    view.setMode(mode);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.pageCount(), m_document.pageCount());
    QCOMPARE(view.currentPage(), 1);

    const QImage image = view.viewport()->grab().toImage();
    // The grabbed image is in device pixels while the rectangles are in logical ones. At a ratio
    // of 2 the point (10, 10) is found at (20, 20), so each point goes through `at` before a pixel
    // is read.
    const qreal ratio = image.devicePixelRatio();
    const print::PageArrangement pages = view.arrangement();
    const QList<int> visible = pages.visiblePages(view.scrollPosition());
    QCOMPARE(visible.size(), shown);
    QCOMPARE(visible.first(), 0);
    for (int page : visible) {
        // In page width mode the sheet runs on below the view; cutting it to the viewport keeps
        // the sampled points inside the image.
        const QRect sheet = pages.pageRect(page, view.scrollPosition()).intersected(view.viewport()->rect());
        const auto at = [&](const QPoint& p) { return (QPointF(p) * ratio).toPoint(); };
        // White paper in its margin, the desk beside it, and the page's text on it.
        QVERIFY2(isWhite(image, at(sheet.topLeft() + QPoint(2, 2))), qPrintable(QString::number(page)));
        QVERIFY(!isWhite(image, at(sheet.topLeft() - QPoint(6, 0))));
        QVERIFY2(hasInk(image, QRect(at(sheet.topLeft()), at(sheet.bottomRight()))), qPrintable(QString::number(page)));
        // The mark is looked for just outside the sheet, 2 pixels up and left of its corner. Only
        // index 0 may have it, since page 1 is current, and only in the modes that show several
        // pages.
        const bool markedHere = image.pixelColor(at(sheet.topLeft() - QPoint(2, 2))) ==
                                view.palette().color(QPalette::Highlight);
        QCOMPARE(markedHere, marked && page == 0);
    }
}

void TestPageView::navigationMovesTheCurrentPage_data()
{
    // The same modes are used; the columns `shown` and `marked` are not read by the navigation
    // test.
    showsThePagesOfEachMode_data();
}

void TestPageView::navigationMovesTheCurrentPage()
{
    QFETCH(PreviewMode, mode);
    PageView view(m_document);
    view.resize(900, 700);
    view.show();
    view.setMode(mode);
    // The spy is made after the mode is set, so it records only what the navigation below causes.
    QSignalSpy current(&view, &PageView::currentPageChanged);
    const int last = view.pageCount();
    const auto inView = [&](int page) {
        return view.arrangement().visiblePages(view.scrollPosition()).contains(page - 1);
    };

    // The list has long jumps both ways, both ends and a single step back. Each page differs from
    // the one before it, so each step is a real change.
    for (int page : {5, last, 2, 1, 17}) {
        view.setCurrentPage(page);
        QCOMPARE(view.currentPage(), page);
        QVERIFY(inView(page));
        QCOMPARE(current.last().first().toInt(), page);
    }
    // A number past the end is brought down to the last page.
    view.setCurrentPage(last + 10);
    QCOMPARE(view.currentPage(), last);
    // Scrolling takes the current page along.
    view.verticalScrollBar()->setValue(0);
    QCOMPARE(view.currentPage(), 1);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    // Which page becomes current at the end depends on the mode: the last page for single pages,
    // but the first one in view for thumbnails. So only a page beyond the first, and in view, is
    // asked for.
    QVERIFY(view.currentPage() > 1);
    QVERIFY(inView(view.currentPage()));
    QCOMPARE(current.last().first().toInt(), view.currentPage());
    // A change of mode keeps the current page in view.
    view.setCurrentPage(9);
    view.setMode(mode == PreviewMode::Thumbnail ? PreviewMode::WholePage : PreviewMode::Thumbnail);
    QCOMPARE(view.currentPage(), 9);
    QVERIFY(inView(9));
}

void TestPageView::wheelAndClick()
{
    PageView view(m_document);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPointF middle = QRectF(view.viewport()->rect()).center();
    const auto turn = [&](int delta) {
        // Qt counts 120 units for one notch of the wheel, and a negative value turns forward. The
        // event goes to the viewport, with the position given in both local and global
        // coordinates.
        QWheelEvent wheel(middle, view.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    };
    // A notch turns one page; half notches add up.
    turn(-120);
    QCOMPARE(view.currentPage(), 2);
    turn(-60);
    QCOMPARE(view.currentPage(), 2);
    turn(-60);
    QCOMPARE(view.currentPage(), 3);
    // Two notches back in one event turn two pages, from 3 to 1.
    turn(240);
    QCOMPARE(view.currentPage(), 1);

    // A click on a thumbnail makes it current and leaves the view where it is.
    view.setMode(PreviewMode::Thumbnail);
    view.setCurrentPage(14);
    const int scroll = view.scrollPosition();
    // The seventh of twelve thumbnails is in the middle row, third column, so it has neighbours
    // above and to the left. A point 4 pixels off its top left corner therefore falls in the gap
    // between sheets.
    const QRect seventh = view.arrangement().pageRect(view.arrangement().visiblePages(scroll).at(6), scroll);
    const int expected = view.arrangement().visiblePages(scroll).at(6) + 1;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, seventh.center());
    QCOMPARE(view.currentPage(), expected);
    QCOMPARE(view.scrollPosition(), scroll);
    // On the desk between the sheets nothing changes.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, seventh.topLeft() - QPoint(4, 4));
    QCOMPARE(view.currentPage(), expected);
    // The arrow keys move among the thumbnails.
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.currentPage(), expected + 1);
    QTest::keyClick(&view, Qt::Key_Down);
    // Right moved on by one and Down by a whole row of four, which makes five in all.
    QCOMPARE(view.currentPage(), expected + 5);
}

void TestPageView::reloadFollowsTheRebuiltDocument()
{
    PrintDocument document;
    build(document, 1500);
    PageView view(document);
    view.resize(900, 700);
    view.show();
    const int before = view.pageCount();
    // The last page is made current so that the shorter document no longer has it and the view
    // must choose another.
    view.setCurrentPage(before);
    QSignalSpy count(&view, &PageView::pageCountChanged);

    // While it is built anew the view shows no pages of the old document.
    document.startDocument();
    const QImage building = view.viewport()->grab().toImage();
    QVERIFY(!isWhite(building, building.rect().center()));
    build(document, 200, QPageLayout::Landscape);
    // The view takes over the new page count here, and the spy must see one single change for the
    // whole rebuild.
    view.reload();
    QCOMPARE(view.pageCount(), document.pageCount());
    QVERIFY(view.pageCount() < before);
    QCOMPARE(count.size(), 1);
    QCOMPARE(view.currentPage(), 1);
    QCOMPARE(view.scrollPosition(), 0);
    QVERIFY(view.arrangement().pageSize().width() > view.arrangement().pageSize().height());

    // A document with no pages leaves no current page.
    PrintDocument empty;
    PageView nothing(empty);
    QCOMPARE(nothing.pageCount(), 0);
    // Since pages count from 1, 0 stands for no page, and asking for page 3 has to leave it at 0.
    QCOMPARE(nothing.currentPage(), 0);
    nothing.setCurrentPage(3);
    QCOMPARE(nothing.currentPage(), 0);
}

QTEST_MAIN(TestPageView)
#include "tst_pageview.moc"
