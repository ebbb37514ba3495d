/*
 * Tests the results grid through its public calls and through mouse, key and focus events sent to
 * it. A small helper makes a result of four rows in a given column order; the tests load it, act
 * on the header or the rows, and read back cell texts, column order, sort state or the emitted
 * substance ID. Much of it concerns telling gestures apart: a click sorts, a drag moves a column,
 * and a drag dropped outside the header does neither. Columns have a fixed identity and a
 * changeable position, and the identifier column stays hidden at the end.
 */
#include "search/ResultsGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>

using namespace search;

namespace {

// Rows in the query's order (by UN number), columns in `order`.
SearchResult result(const QList<int>& order = defaultColumnOrder())
{
    // Each row is written in the columns' fixed order, with the substance ID last. Two rows share
    // UN 1090 and one name contains markup, which the sorting and tooltip tests make use of.
    const QList<QStringList> byIdentity = {
        {"0012", "delta", "30", "3", "3", "T302", "", "6"},
        {"0042", "Alpha", "80", "8", "8", "T801", "", "7"},
        {"1090", "charlie", "33", "3", "3", "T301", "Yes", "1"},
        {"1090", "BRAVO <b>x</b>", "239", "2.1", "2", "T201", "Yes", "3"},
    };
    SearchResult r;
    r.columnOrder = order;
    // Titles and cells are both picked through "order", so a title stays above its own values.
    // With an order beginning 2, 0, 1 the first row starts "30", "0012", "delta".
    for (int id : order)
        r.titles << columnTitle(id);
    for (const QStringList& row : byIdentity) {
        QStringList cells;
        for (int id : order)
            cells << row.at(id);
        r.rows << cells;
    }
    r.count = qint32(r.rows.size());
    return r;
}

QStringList column(const ResultsGrid& grid, int position)
{
    // Reads down one displayed position, not one column identity: after a move, position 0 may be
    // the HIN.
    QStringList cells;
    for (int row = 0; row < grid.dataRowCount(); ++row)
        cells << grid.cellText(row, position);
    return cells;
}

} // namespace

class TestResultsGrid : public QObject
{
    Q_OBJECT
private slots:
    void titleClicksSort()
    {
        ResultsGrid grid;
        grid.loadResult(result());
        // The first click on position 0 after a load reverses the UN order.
        grid.clickTitle(0);
        QVERIFY(grid.sortDescending());
        QCOMPARE(column(grid, 0), (QStringList{"1090", "1090", "0042", "0012"}));
        grid.clickTitle(0);
        QVERIFY(!grid.sortDescending());
        QCOMPARE(column(grid, 0), (QStringList{"0012", "0042", "1090", "1090"}));
        // Another title sorts ascending, whole rows, letter case ignored.
        grid.clickTitle(1);
        QCOMPARE(column(grid, 1), (QStringList{"Alpha", "BRAVO <b>x</b>", "charlie", "delta"}));
        // Position 7 holds the IDs. They have moved along with the names, so whole rows were
        // sorted and not single columns.
        QCOMPARE(column(grid, 7), (QStringList{"7", "3", "1", "6"}));
        grid.clickTitle(1);
        QCOMPARE(column(grid, 1), (QStringList{"delta", "charlie", "BRAVO <b>x</b>", "Alpha"}));
        // After a sort exactly one row is selected, the first, whichever substance is now in it.
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid.selectionModel()->selectedRows().first().row(), 0);
        // A new load starts the sort state afresh.
        grid.loadResult(result());
        // The grid was sorted by name, descending, just before. Loading goes back to position 0
        // ascending, the order in which the query delivers its rows.
        QCOMPARE(grid.sortPosition(), 0);
        QVERIFY(!grid.sortDescending());
    }

    void headerClickGoesThroughTheSameRule()
    {
        ResultsGrid grid;
        grid.resize(600, 200);
        grid.show();
        grid.loadResult(result());
        QHeaderView* header = grid.horizontalHeader();
        // Section 2 is the HIN. The point lies 5 pixels inside its left edge and halfway down the
        // header.
        const QPoint hin(header->sectionViewportPosition(2) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, hin);
        QCOMPARE(grid.sortPosition(), 2);
        QVERIFY(!grid.sortDescending());
        // The HINs are sorted as text, so "239" comes before "30".
        QCOMPARE(column(grid, 2), (QStringList{"239", "30", "33", "80"}));
    }

    void movedColumnsKeepTheirIdentityAndTheIdentifierStaysLast()
    {
        ResultsGrid grid;
        grid.loadResult(result());
        QHeaderView* header = grid.horizontalHeader();
        // moveSection takes displayed positions, not identities: position 2 goes to the front and
        // the two before it shift right.
        header->moveSection(2, 0); // HIN onto UN Number
        QCOMPARE(grid.columnOrder(), (QList<int>{2, 0, 1, 3, 4, 5, 6, 7}));
        QCOMPARE(grid.cellText(0, 0), QStringLiteral("30"));
        // Nothing goes after the identifier column, and it cannot be moved.
        header->moveSection(header->visualIndex(4), 7);
        QCOMPARE(grid.columnOrder().last(), idColumn);
        header->moveSection(7, 0);
        QCOMPARE(grid.columnOrder().last(), idColumn);
        // Column 4 was asked to go to the last place, 7, but ends at 6, just before the
        // identifier. The attempt to move the identifier to the front leaves no trace in the
        // order.
        QCOMPARE(grid.columnOrder(), (QList<int>{2, 0, 1, 3, 5, 6, 4, 7}));
        // The next result arrives in display order and lands under the right titles.
        grid.loadResult(result(grid.columnOrder()));
        // The second row is Alpha's: its HIN "80" is now at position 0 and its name at position 2.
        QCOMPARE(grid.cellText(1, 0), QStringLiteral("80"));
        QCOMPARE(grid.cellText(1, 2), QStringLiteral("Alpha"));
        // headerData expects the header's logical section, so the displayed position is translated
        // first. Position and section differ once a column has been moved.
        QCOMPARE(grid.model()->headerData(header->logicalIndex(0), Qt::Horizontal).toString(), QStringLiteral("HIN"));
        QVERIFY(grid.isColumnHidden(idColumn));
        // The name column's width follows it wherever it is.
        grid.setNameColumnWidth(321);
        QCOMPARE(header->sectionSize(header->logicalIndex(2)), 321);
    }

    void dragReleasedOverRowsMovesNothing_data()
    {
        QTest::addColumn<bool>("overRows");
        QTest::newRow("dropped on a title") << false;
        QTest::newRow("dropped over the rows") << true;
    }
    void dragReleasedOverRowsMovesNothing()
    {
        QFETCH(bool, overRows);
        ResultsGrid grid;
        grid.resize(700, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.loadResult(result());
        QHeaderView* header = grid.horizontalHeader();
        QWidget* vp = header->viewport();
        // Sends the mouse events straight to the header's viewport. "buttons" is the state after
        // the event: the left button while it is held, none on release.
        auto send = [vp](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
            QMouseEvent e(type, pos, vp->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        };
        const int y = header->height() / 2;
        const QPoint from(header->sectionViewportPosition(2) + 5, y); // HIN
        const QPoint onto(header->sectionViewportPosition(0) + 5, y); // UN Number
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Moves in steps of 5 pixels, so the header sees a drag in progress and not one jump.
        for (int x = from.x(); x >= onto.x(); x -= 5)
            send(QEvent::MouseMove, QPoint(x, y), Qt::LeftButton);
        // Both cases release at the same x, over the first title. They differ in height alone: 60
        // pixels further down the pointer is over the rows.
        send(QEvent::MouseButtonRelease, overRows ? QPoint(onto.x(), y + 60) : onto, Qt::NoButton);
        // Gives work put off until after the release a chance to run before the order is checked.
        QTest::qWait(20);
        if (overRows)
            QCOMPARE(grid.columnOrder(), defaultColumnOrder());
        else
            QCOMPARE(grid.columnOrder(), (QList<int>{2, 0, 1, 3, 4, 5, 6, 7}));
        // In both cases the drag must not count as a click, so the sort state is still that of a
        // fresh load.
        QCOMPARE(grid.sortPosition(), 0);
        QVERIFY(!grid.sortDescending());
    }

    // A click whose hand moved a little turns into a move that ends where it began: still a click.
    void smallMoveOnOneTitleIsAClick()
    {
        ResultsGrid grid;
        grid.resize(700, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.loadResult(result());
        QHeaderView* header = grid.horizontalHeader();
        // Makes the title wide enough for the whole movement. With a drag distance of 10 the
        // pointer goes from 10 to 25 pixels into a section of 120, so it stays on the same title.
        header->resizeSection(2, 120);
        QWidget* vp = header->viewport();
        auto send = [vp](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
            QMouseEvent e(type, pos, vp->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        };
        const int y = header->height() / 2;
        const int x = header->sectionViewportPosition(2) + 10;
        // Goes beyond the distance at which Qt starts a drag; a shorter movement would test a
        // plain click.
        const int nudge = QGuiApplication::styleHints()->startDragDistance() + 5;
        send(QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton);
        for (int dx = 1; dx <= nudge; ++dx)
            send(QEvent::MouseMove, QPoint(x + dx, y), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(x + nudge, y), Qt::NoButton);
        // Waits for the sort, which need not have happened by the time the release event returns.
        QTRY_COMPARE(grid.sortPosition(), 2);
        QCOMPARE(grid.columnOrder(), defaultColumnOrder());
        QCOMPARE(column(grid, 2), (QStringList{"239", "30", "33", "80"}));
        // A plain click right after is one click, not two.
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(x, y));
        QTest::qWait(20);
        // The grid was ascending, so one click makes it descending. Had the click counted twice,
        // it would be ascending again.
        QVERIFY(grid.sortDescending());
    }

    void enterOpensTheCurrentRowNotTheWindowsShortcut()
    {
        QWidget top;
        auto* grid = new ResultsGrid(&top);
        // A shortcut applies to the whole window by default and would take Return before the
        // focused grid sees the key press. The spy on it must stay empty.
        auto* findNow = new QShortcut(QKeySequence(Qt::Key_Return), &top);
        QSignalSpy shortcut(findNow, &QShortcut::activated);
        grid->resize(600, 200);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        grid->loadResult(result());
        grid->setFocus();
        // Row 2 is "charlie" with the ID 1, the value expected from the signal below.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QSignalSpy spy(grid, &ResultsGrid::substanceActivated);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().value<qint16>(), qint16(1));
        // Enter on the number pad is a different key from Return in Qt, so it is tested
        // separately.
        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(shortcut.size(), 0);
        // A blank result row opens nothing.
        grid->showEmptyResult();
        // The blank row can be current like any other but has no substance ID, so the count of
        // signals stays at 2.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(spy.size(), 2);
    }

    void returningToTheWindowKeepsTheRow_data()
    {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<int>("row");
        QTest::newRow("window activated again") << Qt::ActiveWindowFocusReason << 2;
        QTest::newRow("menu closed") << Qt::PopupFocusReason << 2;
        QTest::newRow("tabbed into") << Qt::TabFocusReason << 0;
    }
    void returningToTheWindowKeepsTheRow()
    {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(int, row);
        ResultsGrid grid;
        grid.loadResult(result());
        // Sorting by name first lets the test also show that gaining the focus does not disturb
        // the sort.
        grid.clickTitle(1);
        grid.selectionModel()->setCurrentIndex(grid.model()->index(2, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The event is sent directly so that the test can choose the focus reason. That reason
        // decides: coming back from another window or a menu keeps row 2, tabbing in goes to row
        // 0.
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(&grid, &in);
        QCOMPARE(grid.currentIndex().row(), row);
        QCOMPARE(grid.sortPosition(), 1);
        QCOMPARE(grid.cellText(0, 1), QStringLiteral("Alpha"));
    }

    void tooltipOverNamesOnlyAsPlainText()
    {
        ResultsGrid grid;
        grid.loadResult(result());
        QAbstractItemModel* m = grid.model();
        const QString tip = m->data(m->index(3, nameColumn), Qt::ToolTipRole).toString();
        // Qt may show tooltip text as rich text, so the markup in the name has to be escaped to
        // appear as typed.
        QVERIFY(tip.contains(QStringLiteral("BRAVO &lt;b&gt;x&lt;/b&gt;")));
        // Columns such as the HIN give no tooltip value at all, not an empty text.
        QVERIFY(!m->data(m->index(3, 2), Qt::ToolTipRole).isValid());
    }

    void emptyResultLeavesOneBlankRow()
    {
        ResultsGrid grid;
        grid.loadResult(result());
        grid.showEmptyResult();
        // The blank row counts as a data row, so dataRowCount cannot tell an empty result from one
        // hit. The missing substance ID below can.
        QCOMPARE(grid.dataRowCount(), 1);
        for (int position = 0; position < resultColumnCount; ++position)
            QCOMPARE(grid.cellText(0, position), QString());
        QVERIFY(!grid.substanceId(0));
        QCOMPARE(grid.model()->columnCount(), resultColumnCount);
    }

    void focusSelectsFirstRowAndDoubleClickGivesTheId()
    {
        QWidget top;
        auto* other = new QLineEdit(&top);
        auto* grid = new ResultsGrid(&top);
        grid->setGeometry(0, 30, 600, 200);
        top.resize(600, 240);
        top.show();
        grid->loadResult(result());
        grid->clickTitle(1); // rows now Alpha, BRAVO, charlie, delta
        // Sorting has already selected the first row. Without clearing it, the check below would
        // pass even if the focus selected nothing.
        grid->selectionModel()->clearSelection();
        // The focus has to be elsewhere first, otherwise setFocus on the grid might change
        // nothing.
        other->setFocus();
        grid->setFocus();
        QTRY_COMPARE(grid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 0);

        QSignalSpy spy(grid, &ResultsGrid::substanceActivated);
        const QRect cell = grid->visualRect(grid->model()->index(2, 0));
        // An item view reports a double-click on the item that the first click pressed.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(spy.size(), 1);
        // The row clicked is "charlie", and its ID 1 comes from the hidden last column.
        QCOMPARE(spy.first().first().value<qint16>(), qint16(1));
        // The title row is no data row.
        QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // The count stays at 1, so the double-click on a title opened no substance.
        QCOMPARE(spy.size(), 1);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestResultsGrid)
#include "tst_resultsgrid.moc"
