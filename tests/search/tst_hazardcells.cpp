/*
 * Checks how hazards show in the results grid, first on the delegate alone and then on pixels of a
 * shown grid. Two tests call the delegate directly: one samples a pixel of the placard icon it
 * returns for a column and text, the other asks it which HIN texts get the water mark. The last
 * test loads two rows into a grid, grabs the viewport and counts red pixels cell by cell, so it
 * also covers the grid's use of the delegate.
 */
#include "card/HazardPainter.h"
#include "search/HazardCellDelegate.h"
#include "search/ResultsGrid.h"

#include <QImage>
#include <QtTest>

// The hazard at a glance in the results grid: the first label's placard before the ADR label, a red
// bar before a HIN beginning with X.
class TestHazardCells : public QObject
{
    Q_OBJECT

    static constexpr int hinColumn = 2;
    static constexpr int labelColumn = 3;

    static QImage picture(const QIcon& icon, int size)
    {
        // The ratio 1.0 keeps one image pixel per logical unit, so fixed sample coordinates fit
        // the requested size.
        return icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    }

private slots:
    void icons_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QColor>("colour"); // at the middle of the left half
        QTest::newRow("label: first of several") << labelColumn << "2.3+2.1" << true << card::adr::white();
        QTest::newRow("label 3") << labelColumn << "3" << true << card::adr::red();
        QTest::newRow("label 2.2") << labelColumn << "2.2" << true << card::adr::green();
        QTest::newRow("unknown label still drawn") << labelColumn << "ZZ" << true << card::adr::white();
        QTest::newRow("no label") << labelColumn << "" << false << QColor();
        // The same text "3" gives a red placard in the label column, so this row shows that the
        // column decides and not the text alone.
        QTest::newRow("other column") << 4 << "3" << false << QColor();
    }
    void icons()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QFETCH(QColor, colour);
        search::HazardCellDelegate delegate;
        const QIcon icon = delegate.iconFor(column, text, 32, 1.0);
        QCOMPARE(!icon.isNull(), shown);
        // A null icon has no pixels to sample, so rows with no icon end here.
        if (!shown)
            return;
        const QImage image = picture(icon, 32);
        QCOMPARE(image.pixelColor(9, 14), colour);
    }

    void waterMark()
    {
        search::HazardCellDelegate delegate;
        QVERIFY(delegate.hasWaterMark(hinColumn, QStringLiteral("X423")));
        // A leading blank and a small x still count as a HIN beginning with X.
        QVERIFY(delegate.hasWaterMark(hinColumn, QStringLiteral(" x88")));
        QVERIFY(!delegate.hasWaterMark(hinColumn, QStringLiteral("423")));
        // A first letter X is not enough: a word such as "Xylol" gets no mark.
        QVERIFY(!delegate.hasWaterMark(hinColumn, QStringLiteral("Xylol")));
        QVERIFY(!delegate.hasWaterMark(labelColumn, QStringLiteral("X423")));
        // The HIN column has no icon, even for text that gives a placard in the label column.
        QVERIFY(delegate.iconFor(hinColumn, QStringLiteral("3"), 16, 1.0).isNull());
    }

    // The grid draws its cells through the delegate: the red mark shows in the HIN cell of a row
    // whose HIN begins with X, and only there.
    void gridShowsTheMarks()
    {
        search::ResultsGrid grid;
        QVERIFY(qobject_cast<search::HazardCellDelegate*>(grid.itemDelegate()));
        search::SearchResult result;
        result.columnOrder = {0, 1, 2, 3, 4, 5, 6, 7};
        result.rows = {{"1428", "SODIUM", "X423", "4.3", "W2", "C1", "", "1"},
                       {"1203", "PETROL", "33", "3", "F1", "C2", "", "2"}};
        result.count = 2;
        grid.loadResult(result);
        grid.resize(700, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The viewport is grabbed without the header because visualRect gives viewport
        // coordinates.
        const QImage shot = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Counts pixels of exactly the placard red, so blended edge pixels are left out. QRect's
        // bottom and right belong to the cell, hence the <= in both loops.
        auto redIn = [&](const QRect& cell) {
            int n = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x)
                    n += shot.pixelColor(x, y) == card::adr::red();
            }
            return n;
        };
        const QRect waterHin = grid.visualRect(grid.model()->index(0, hinColumn));
        const QRect plainHin = grid.visualRect(grid.model()->index(1, hinColumn));
        const QRect flammableLabel = grid.visualRect(grid.model()->index(1, labelColumn));
        QVERIFY(redIn(waterHin) > 10);
        QCOMPARE(redIn(plainHin), 0);
        // Label 3 has a red placard, so red in this row belongs to its label cell while its HIN
        // cell has none.
        QVERIFY(redIn(flammableLabel) > 10);
        // The texts stay as they are.
        QCOMPARE(grid.cellText(0, hinColumn), QStringLiteral("X423"));
    }
};

QTEST_MAIN(TestHazardCells)
#include "tst_hazardcells.moc"
