/*
 * Checks two calculations for printed tables with plain numbers: how wide each column becomes and
 * which rows go on which page. Each _data method lists named cases, and Qt Test runs the test
 * method of the same name once per case. The results pass through one of the two describe
 * overloads, so a whole layout is compared as one short string and a failure shows both layouts.
 * The last test has no case table and derives its expected row count from the page height.
 */
#include "print/TableLayout.h"

#include <QtTest>

using namespace print::tablelayout;

namespace {

// "100 50*": the widths in order, a shared column marked with a star.
QString describe(const QList<ColumnWidth>& widths)
{
    QStringList parts;
    for (const ColumnWidth& w : widths)
        parts.append(QString::number(w.pixels) + (w.fixed ? QString() : QStringLiteral("*")));
    return parts.join(QLatin1Char(' '));
}

// "1 2 | 3": the row numbers of each page, pages separated by a bar.
QString describe(const QList<QList<int>>& pages)
{
    QStringList parts;
    for (const QList<int>& page : pages) {
        QStringList rows;
        for (int r : page)
            rows.append(QString::number(r));
        parts.append(rows.join(QLatin1Char(' ')));
    }
    // A page without rows adds an empty string, so a single empty page reads as "".
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class TestTableLayout : public QObject
{
    Q_OBJECT

private slots:
    void columnWidths_data();
    void columnWidths();
    void cutIntoPages_data();
    void cutIntoPages();
    void aFullPageTakesEveryRowThatFits();
};

void TestTableLayout::columnWidths_data()
{
    // Values are matched to these columns by position and must have the column's type, which is
    // why the qreal values read 500.0 and not 500.
    QTest::addColumn<QList<qreal>>("asked");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<qreal>("available");
    QTest::addColumn<qreal>("spacing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fixed widths that fit stay") << QList<qreal>{100, 50} << 2 << 500.0 << 0.0 << "100 50";
    // 100 + 400, three spacings of 2 and the closing rule's 2 pixels run 8 over.
    QTest::newRow("last column gives back the overflow") << QList<qreal>{100, 400} << 2 << 500.0 << 2.0 << "100 392";
    // 600 + 10 is 110 over 500, more than the last column can give back, so it stops at 1 and the
    // table stays too wide.
    QTest::newRow("overflow beyond the last column leaves one pixel")
        << QList<qreal>{600, 10} << 2 << 500.0 << 0.0 << "600 1";
    QTest::newRow("a shared last column takes no overflow") << QList<qreal>{600, 0} << 2 << 500.0 << 0.0 << "600 1*";
    // What is left over (300) measured as if all three columns shared it.
    QTest::newRow("shared column") << QList<qreal>{100, 0, 50} << 3 << 450.0 << 0.0 << "100 100* 50";
    // 400 - 100 leaves 300; divided by all three columns, that gives 100 to each of the two
    // without a width.
    QTest::newRow("columns without a width share") << QList<qreal>{100} << 3 << 400.0 << 0.0 << "100 100* 100*";
    QTest::newRow("a negative width counts as none") << QList<qreal>{-20, 100} << 2 << 300.0 << 0.0 << "100* 100";
    QTest::newRow("more widths than columns") << QList<qreal>{100, 200, 300} << 2 << 1000.0 << 0.0 << "100 200";
}

void TestTableLayout::columnWidths()
{
    QFETCH(QList<qreal>, asked);
    QFETCH(int, columnCount);
    QFETCH(qreal, available);
    QFETCH(qreal, spacing);
    QFETCH(QString, expected);
    // The full name is needed: inside the class, columnWidths alone would find this test method.
    QCOMPARE(describe(print::tablelayout::columnWidths(asked, columnCount, available, spacing)), expected);
}

void TestTableLayout::cutIntoPages_data()
{
    QTest::addColumn<QList<qreal>>("heights");
    QTest::addColumn<int>("headingRows");
    QTest::addColumn<qreal>("spacing");
    QTest::addColumn<qreal>("usedOnFirstPage");
    QTest::addColumn<QString>("expected");

    // Pages of 100 pixels keep 2 free: 98 for the rows and the heading.
    const QList<qreal> twenties(9, 20.0);
    QTest::newRow("one page") << QList<qreal>{10, 10, 10} << 1 << 0.0 << 0.0 << "1 2";
    // 98 less 20 for the heading leaves 78: three rows take 60, a fourth would need 80. Row 0 is
    // the heading and is not listed.
    QTest::newRow("the heading's height counts on every page") << twenties << 1 << 0.0 << 0.0 << "1 2 3 | 4 5 6 | 7 8";
    QTest::newRow("without heading rows") << twenties << 0 << 0.0 << 0.0 << "0 1 2 3 | 4 5 6 7 | 8";
    QTest::newRow("exactly full") << QList<qreal>{49, 49, 1} << 0 << 0.0 << 0.0 << "0 1 | 2";
    QTest::newRow("spacing above and below") << QList<qreal>{49, 49} << 0 << 1.0 << 0.0 << "0 | 1";
    // 98 - 40 = 58 holds two rows of 20; the second page has its 98 again and holds four.
    QTest::newRow("content above shortens the first page only")
        << twenties << 0 << 0.0 << 40.0 << "0 1 | 2 3 4 5 | 6 7 8";
    QTest::newRow("a row taller than a page stands alone") << QList<qreal>{10, 200, 10, 10} << 1 << 0.0 << 0.0
                                                           << "1 | 2 3";
    QTest::newRow("first page full: the first row still goes there")
        << QList<qreal>{10, 10} << 1 << 0.0 << 95.0 << "1";
    QTest::newRow("heading rows only: one empty page") << QList<qreal>{10, 10} << 2 << 0.0 << 0.0 << "";
    QTest::newRow("more heading rows than rows") << QList<qreal>{10} << 4 << 0.0 << 0.0 << "";
    QTest::newRow("several heading rows") << QList<qreal>{10, 10, 10, 20, 20, 20, 20, 20, 20} << 3 << 0.0 << 0.0
                                          << "3 4 5 | 6 7 8";
}

void TestTableLayout::cutIntoPages()
{
    QFETCH(QList<qreal>, heights);
    QFETCH(int, headingRows);
    QFETCH(qreal, spacing);
    QFETCH(qreal, usedOnFirstPage);
    QFETCH(QString, expected);
    PageCut cut;
    cut.pageHeight = 100;
    cut.spacing = spacing;
    cut.usedOnFirstPage = usedOnFirstPage;
    QCOMPARE(describe(print::tablelayout::cutIntoPages(heights, headingRows, cut)), expected);
}

void TestTableLayout::aFullPageTakesEveryRowThatFits()
{
    // A page of about an A4 sheet's printable height, rows of one line: the page is filled to within
    // the spare room, not a row short.
    PageCut cut;
    cut.pageHeight = 1009;
    const QList<qreal> heights(200, 22.0);
    cut.spare = 10;
    const QList<QList<int>> pages = print::tablelayout::cutIntoPages(heights, 1, cut);
    // 1009 - 10 - 22 = 977, and 977 / 22 is about 44.4, so int() cuts it to 44 rows below the
    // heading.
    const int rowsPerPage = int((cut.pageHeight - cut.spare - 22) / 22);
    QCOMPARE(pages.first().size(), rowsPerPage);
    // The heading, the 44 rows and one more make 46 lines: 46 * 22 = 1012 is over 999, so another
    // row would not have fitted.
    QVERIFY(22.0 * (rowsPerPage + 2) > cut.pageHeight - cut.spare);
}

QTEST_APPLESS_MAIN(TestTableLayout)
#include "tst_tablelayout.moc"
