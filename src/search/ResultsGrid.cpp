/*
 * Shows search results as a table whose columns the user can drag and whose titles sort the rows.
 * Loading puts the query's cells into fixed logical columns, hands them to the model and fits the
 * widths. Two numberings run side by side: logical columns address cells, visual positions address
 * what is on screen, and the header translates between them. A title click sorts the model's rows
 * in place and selects the first; a double click or Enter turns a row into a substance ID and
 * emits it. The ID column is hidden and kept last.
 */
#include "search/ResultsGrid.h"

#include "common/NumberText.h"
#include "common/Twips.h"
#include "search/HazardCellDelegate.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

namespace search {

// The grid's own copy of the rows, cells by column identity.
class ResultsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : resultColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const QString& text = m_rows.at(index.row()).at(index.column());
        if (role == Qt::DisplayRole)
            return text;
        // The full name over the name column only, always as plain text.
        if (role == Qt::ToolTipRole && index.column() == nameColumn && !text.isEmpty())
            return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section is the logical column, so a title travels with its column when the user
        // drags it.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return columnTitle(section);
        return {};
    }

    void replaceRows(QList<QStringList> rows)
    {
        // Rows are removed and inserted rather than the model reset, so that the header keeps the
        // order the user gave the columns.
        if (!m_rows.isEmpty()) {
            // Qt takes an inclusive last row: five rows are announced as 0 to 4. No rows would
            // give 0 to -1, so an empty side is skipped.
            beginRemoveRows({}, 0, int(m_rows.size()) - 1);
            m_rows.clear();
            endRemoveRows();
        }
        if (!rows.isEmpty()) {
            beginInsertRows({}, 0, int(rows.size()) - 1);
            m_rows = std::move(rows);
            endInsertRows();
        }
    }

    void sortBy(int column, bool descending)
    {
        emit layoutAboutToBeChanged();
        // Cells compare as text, so 1203 comes before 336. Equal cells keep their earlier order in
        // both directions, so sorting by one title and then another leaves ties in the order of
        // the first. Both tests are strict, as std::stable_sort requires.
        std::stable_sort(m_rows.begin(), m_rows.end(), [column, descending](const QStringList& a, const QStringList& b) {
            const int c = a.at(column).compare(b.at(column), Qt::CaseInsensitive);
            return descending ? c > 0 : c < 0;
        });
        emit layoutChanged();
    }

    const QStringList& row(int r) const { return m_rows.at(r); }

private:
    // Every row must hold a cell for each logical column, since data(), sortBy() and the grid
    // index the cells without checking the length.
    QList<QStringList> m_rows;
};

ResultsGrid::ResultsGrid(QWidget* parent) : QTableView(parent), m_model(new ResultsModel(this))
{
    setModel(m_model);
    setItemDelegate(new HazardCellDelegate(this));
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSizeF(8.25);
    setFont(gridFont);
    horizontalHeader()->setFont(gridFont);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Must follow setFont(), because fontMetrics() measures the widget's current font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(4);

    // Starting widths in twips; the name column takes the rest of the width (set by the window).
    const int widths[resultColumnCount] = {950, 2700, 600, 900, 1450, 600, 700, 0};
    // Widths go by logical column and need the header sections that setModel() created above.
    for (int i = 0; i < resultColumnCount; ++i)
        setColumnWidth(i, common::toPixels(widths[i]));
    setColumnHidden(idColumn, true);

    connect(header, &QHeaderView::sectionMoved, this, [this] { keepIdentifierLast(); });
    // The header receives its mouse events through its viewport, so the filter is installed there
    // and not on the header itself.
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        // Tells the check queued by eventFilter() that this press has already sorted; without it
        // one click could flip the direction twice.
        m_titleClicked = true;
        clickTitle(horizontalHeader()->visualIndex(logical));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (const auto id = substanceId(index.row()))
            emit substanceActivated(*id);
    });
}

ResultsGrid::~ResultsGrid() = default;

// Runs before the header handles the event and passes it on. The order stored at the press is
// therefore the one before any drag, and whatever depends on the header having dealt with the
// release is queued.
bool ResultsGrid::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = horizontalHeader();
    if (watched == header->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_orderAtPress = columnOrder();
            m_pressedSection = header->logicalIndexAt(mouse->position().toPoint());
            m_titleClicked = false;
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            const QPoint pos = mouse->position().toPoint();
            if (!header->viewport()->rect().contains(pos)) {
                // A title dragged and let go over the rows is put back: only a drop on a title moves it.
                if (!m_orderAtPress.isEmpty()) {
                    // Copied into the queued call, because another press may overwrite the member
                    // before the call runs.
                    const QList<int> order = m_orderAtPress;
                    QMetaObject::invokeMethod(this, [this, order] { restoreColumnOrder(order); }, Qt::QueuedConnection);
                }
            } else if (m_pressedSection >= 0 && header->logicalIndexAt(pos) == m_pressedSection) {
                // A hand that moved a little turns the click into a move that ends where it began;
                // that is still a click on the title. Checked once the header has handled the release.
                const int pressed = m_pressedSection;
                const QList<int> order = m_orderAtPress;
                QMetaObject::invokeMethod(
                    this,
                    [this, pressed, order] {
                        if (!m_titleClicked && columnOrder() == order)
                            clickTitle(horizontalHeader()->visualIndex(pressed));
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void ResultsGrid::restoreColumnOrder(const QList<int>& order)
{
    QHeaderView* header = horizontalHeader();
    // Each moveSection() emits sectionMoved; the flag keeps keepIdentifierLast() from rearranging
    // a half-restored order.
    m_fixingOrder = true;
    // Positions are settled from the left, and later moves only bring sections in from the right,
    // so settled ones stay put. With 1, 2, 0 on screen and 0, 1, 2 wanted, the first step moves
    // section 0 from position 2 to 0, and the other steps change nothing.
    for (int position = 0; position < order.size(); ++position)
        header->moveSection(header->visualIndex(order.at(position)), position);
    m_fixingOrder = false;
}

void ResultsGrid::keepIdentifierLast()
{
    if (m_fixingOrder)
        return;
    QHeaderView* header = horizontalHeader();
    const int last = header->count() - 1;
    if (header->visualIndex(idColumn) != last) {
        // The move below emits sectionMoved and so calls this method again; the flag makes that
        // inner call return at once.
        m_fixingOrder = true;
        header->moveSection(header->visualIndex(idColumn), last);
        m_fixingOrder = false;
    }
}

void ResultsGrid::loadResult(const SearchResult& result)
{
    // Cells go to the column of their identity, whatever order the query gave them in.
    QList<QStringList> rows;
    rows.reserve(result.rows.size());
    const QList<int>& order = result.columnOrder;
    for (const QStringList& in : result.rows) {
        QStringList cells(resultColumnCount);
        // The order gives the logical column of each incoming cell: with order 2, 0 the first cell
        // lands in column 2 and the second in column 0. Columns not named stay empty, and cells
        // beyond the shorter list are dropped. Each entry must be below resultColumnCount.
        for (int j = 0; j < order.size() && j < in.size(); ++j)
            cells[order.at(j)] = in.at(j);
        rows.append(std::move(cells));
    }
    m_model->replaceRows(std::move(rows));
    // A fresh result counts as sorted ascending at position 0, so a first click on the leftmost
    // title sorts descending, while one on another title sorts ascending.
    m_sortPosition = 0;
    m_sortDescending = false;
    fitColumnsToContents();
}

void ResultsGrid::showEmptyResult()
{
    // One row of blank cells, so dataRowCount() gives 1 here, not 0. Column widths and the sort
    // state stay as they were.
    m_model->replaceRows(QList<QStringList>{QStringList(resultColumnCount)});
}

QList<int> ResultsGrid::columnOrder() const
{
    QList<int> order;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        order.append(header->logicalIndex(visual));
    return order;
}

void ResultsGrid::setNameColumnWidth(int pixels)
{
    // The width left over can be negative: 300 pixels of room less 340 for the other columns gives
    // -40, which becomes 0.
    setColumnWidth(nameColumn, std::max(pixels, 0));
}

void ResultsGrid::fitColumnsToContents()
{
    const QFontMetrics metrics(font());
    // Room for the text margins on both sides: a style margin of 2 gives 2 * (2 + 1) + 2 = 8
    // pixels.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    for (int column = 0; column < resultColumnCount; ++column) {
        if (column == nameColumn || isColumnHidden(column))
            continue;
        // Codes repeat a lot: each different text is measured once.
        QSet<QString> measured;
        int widest = 0;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QString& text = m_model->row(row).at(column);
            if (!text.isEmpty() && !measured.contains(text)) {
                measured.insert(text);
                widest = std::max(widest, metrics.horizontalAdvance(text));
            }
        }
        // A cell that draws more than its text (a picture beside it) says so in its size hint; asking
        // every one of thousands of rows is slow, the first rows tell.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        QAbstractItemDelegate* delegate = itemDelegateForColumn(column);
        if (!delegate)
            delegate = itemDelegate();
        int hinted = 0;
        for (int row = 0; row < std::min(m_model->rowCount(), 10); ++row)
            hinted = std::max(hinted, delegate->sizeHint(option, m_model->index(row, column)).width());
        const int grid = showGrid() ? 1 : 0;
        // The widest need wins, the title's included. Text of 40 with padding 8 needs 48, a hint
        // of 52 with a grid line needs 53, a title needs 45: the column becomes 53 wide.
        setColumnWidth(column, std::max({widest + padding, hinted + grid, horizontalHeader()->sectionSizeHint(column)}));
    }
}

int ResultsGrid::otherColumnsWidth() const
{
    int width = 0;
    for (int column = 0; column < resultColumnCount; ++column) {
        if (column != nameColumn && !isColumnHidden(column))
            width += columnWidth(column);
    }
    return width;
}

void ResultsGrid::clickTitle(int position)
{
    const int logical = horizontalHeader()->logicalIndex(position);
    if (logical < 0)
        return;
    // What is remembered is the position on screen, not the column. A second click at position 2
    // flips the direction; a click at position 4 then starts ascending again.
    if (position == m_sortPosition) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortPosition = position;
        m_sortDescending = false;
    }
    m_model->sortBy(logical, m_sortDescending);
    // Sorting moves the contents beneath the selection, which stays at its row number, so the
    // selection is set anew after the sort.
    selectFirstRow();
}

int ResultsGrid::dataRowCount() const
{
    return m_model->rowCount();
}

// Takes a position on screen, so the answer changes when columns are dragged. A row or position
// out of range gives an empty string.
QString ResultsGrid::cellText(int row, int position) const
{
    const int logical = horizontalHeader()->logicalIndex(position);
    if (row < 0 || row >= m_model->rowCount() || logical < 0)
        return QString();
    return m_model->row(row).at(logical);
}

// Gives no ID for a row out of range or an ID cell that is not a whole number; both ways of
// opening a row rely on this to do nothing then.
std::optional<qint16> ResultsGrid::substanceId(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    const QString text = m_model->row(row).at(idColumn);
    if (!common::isWholeNumber(text))
        return std::nullopt;
    return common::toInt16(common::numberAtStart(text));
}

void ResultsGrid::selectFirstRow()
{
    if (m_model->rowCount() == 0)
        return;
    // The current cell is the leftmost on screen. It is never the hidden ID column, because that
    // is kept last.
    const QModelIndex first = m_model->index(0, horizontalHeader()->logicalIndex(0));
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ResultsGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Coming back to the window (from a card, a menu or another program) keeps the row the user
    // was on; arriving from another control starts at the first row.
    const bool returning =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (returning && currentIndex().isValid() && selectionModel()->isRowSelected(currentIndex().row(), {}))
        return;
    selectFirstRow();
}

bool ResultsGrid::event(QEvent* event)
{
    // Enter on a row opens its card rather than running the window's Find Now.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that one is ignored. Enter with Ctrl,
        // Alt or Shift is not claimed and stays free for shortcuts. Accepting makes Qt deliver the
        // key to keyPressEvent() as an ordinary press.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void ResultsGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (currentIndex().isValid()) {
            if (const auto id = substanceId(currentIndex().row()))
                emit substanceActivated(*id);
        }
        // Accepted even when no substance was opened, so that the key does not travel on to the
        // parent widget.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace search
