#include "search/ResultsGrid.h"

#include "app/NumberText.h"
#include "app/Twips.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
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
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return columnTitle(section);
        return {};
    }

    void replaceRows(QList<QStringList> rows)
    {
        // Rows are removed and inserted rather than the model reset, so that the header keeps the
        // order the user gave the columns.
        if (!m_rows.isEmpty()) {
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
        std::stable_sort(m_rows.begin(), m_rows.end(), [column, descending](const QStringList& a, const QStringList& b) {
            const int c = a.at(column).compare(b.at(column), Qt::CaseInsensitive);
            return descending ? c > 0 : c < 0;
        });
        emit layoutChanged();
    }

    const QStringList& row(int r) const { return m_rows.at(r); }

private:
    QList<QStringList> m_rows;
};

ResultsGrid::ResultsGrid(QWidget* parent) : QTableView(parent), m_model(new ResultsModel(this))
{
    setModel(m_model);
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
    for (int i = 0; i < resultColumnCount; ++i)
        setColumnWidth(i, units::toPixels(widths[i]));
    setColumnHidden(idColumn, true);

    connect(header, &QHeaderView::sectionMoved, this, [this] { keepIdentifierLast(); });
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { clickTitle(horizontalHeader()->visualIndex(logical)); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        if (const auto id = substanceId(index.row()))
            emit substanceActivated(*id);
    });
}

ResultsGrid::~ResultsGrid() = default;

bool ResultsGrid::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = horizontalHeader();
    if (watched == header->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_orderAtPress = columnOrder();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A title dragged and let go over the rows is put back: only a drop on a title moves it.
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (!header->viewport()->rect().contains(pos) && !m_orderAtPress.isEmpty()) {
                const QList<int> order = m_orderAtPress;
                QMetaObject::invokeMethod(this, [this, order] { restoreColumnOrder(order); }, Qt::QueuedConnection);
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void ResultsGrid::restoreColumnOrder(const QList<int>& order)
{
    QHeaderView* header = horizontalHeader();
    m_fixingOrder = true;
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
        for (int j = 0; j < order.size() && j < in.size(); ++j)
            cells[order.at(j)] = in.at(j);
        rows.append(std::move(cells));
    }
    m_model->replaceRows(std::move(rows));
    m_sortPosition = 0;
    m_sortDescending = false;
}

void ResultsGrid::showEmptyResult()
{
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
    setColumnWidth(nameColumn, std::max(pixels, 0));
}

void ResultsGrid::clickTitle(int position)
{
    const int logical = horizontalHeader()->logicalIndex(position);
    if (logical < 0)
        return;
    if (position == m_sortPosition) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortPosition = position;
        m_sortDescending = false;
    }
    m_model->sortBy(logical, m_sortDescending);
    selectFirstRow();
}

int ResultsGrid::dataRowCount() const
{
    return m_model->rowCount();
}

QString ResultsGrid::cellText(int row, int position) const
{
    const int logical = horizontalHeader()->logicalIndex(position);
    if (row < 0 || row >= m_model->rowCount() || logical < 0)
        return QString();
    return m_model->row(row).at(logical);
}

std::optional<qint16> ResultsGrid::substanceId(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return std::nullopt;
    const QString text = m_model->row(row).at(idColumn);
    if (!isWholeNumber(text))
        return std::nullopt;
    return toInt16(numberAtStart(text));
}

void ResultsGrid::selectFirstRow()
{
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex first = m_model->index(0, horizontalHeader()->logicalIndex(0));
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ResultsGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    selectFirstRow();
}

} // namespace search
