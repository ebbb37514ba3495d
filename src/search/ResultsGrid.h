#pragma once

#include "search/SearchQuery.h"

#include <QTableView>

namespace search {

class ResultsModel;

// The results grid: one substance per row, eight columns of which the identifier column is hidden
// and always last. A column's identity (the result column it shows) is its logical index, so it
// travels with the column when the user drags the title elsewhere; columnOrder() reports the
// identities in display order for the next query.
class ResultsGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent = nullptr);
    ~ResultsGrid() override;

    // Takes a copy of the rows (columns in result.columnOrder); the sort state starts afresh.
    void loadResult(const SearchResult& result);
    // The same search run again (in another language): the rows keep the order the user sorted
    // them in, and the selected substance stays selected when it is among them.
    void reloadResult(const SearchResult& result);
    // Makes the row of substance `id` the current, selected row; false when no row shows it.
    bool selectSubstance(qint16 id);
    // The substance of the current row, if any.
    std::optional<qint16> currentSubstance() const;
    // Keeps the titles and columns, with exactly one blank data row.
    void showEmptyResult();
    // Identities of the columns from left to right; the identifier column last.
    QList<int> columnOrder() const;

    // Width of the "Substance Name" column, wherever it stands.
    void setNameColumnWidth(int pixels);
    // Fits every shown column but the name to its title and content (done by loadResult); the
    // window gives the name column what is left.
    void fitColumnsToContents();
    // Pixels taken by the shown columns other than the name.
    int otherColumnsWidth() const;

    // A click on the title at display position `position`: the same column again reverses the order,
    // another column sorts ascending. Whole rows, by text, ignoring letter case.
    void clickTitle(int position);
    int sortPosition() const { return m_sortPosition; }
    bool sortDescending() const { return m_sortDescending; }

    // The grid's font: the designed Arial 8.25 pt, a quarter larger with larger text; rows as tall as
    // its text and placards, columns as wide as their texts in it.
    void refitFont();

    int dataRowCount() const;
    // Text of the cell at data row `row` (0-based) and display position `position`.
    QString cellText(int row, int position) const;
    // Identifier of a data row (0-based), as a 16-bit value; empty when the cell holds none.
    std::optional<qint16> substanceId(int row) const;

signals:
    // A data row was double-clicked, or Enter pressed on it.
    void substanceActivated(qint16 id);
    // The current row moved to another substance (arrow keys, a click, a new result).
    void currentSubstanceChanged(qint16 id);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepIdentifierLast();
    void restoreColumnOrder(const QList<int>& order);
    void selectFirstRow();

    ResultsModel* m_model;
    int m_sortPosition = 0;
    bool m_sortDescending = false;
    bool m_sorted = false; // a title click sorted the rows since they were loaded
    bool m_fixingOrder = false;
    QList<int> m_orderAtPress;
    int m_pressedSection = -1; // logical column whose title was pressed
    bool m_titleClicked = false; // the header took the last press and release as a click
};

} // namespace search
