/*
 * Turns a viewing mode, a paper shape, a page count and a view size into sheet rectangles and
 * scroll positions. The constructor works out the columns, the sheet size, the left edge and the
 * scroll range once; the const methods then derive their answers from these and from the scroll
 * position passed in, so a resize or a new mode calls for a new object. Hit testing and following
 * go through visiblePages(), which relies on pageRect(), so painting and clicking agree on where a
 * sheet lies. The free function printableArea() maps a page set-up's printable part onto such a
 * rectangle.
 */
#include "print/PageArrangement.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>

namespace print {

PageArrangement::PageArrangement(PreviewMode mode, const QSizeF& paper, int pageCount, const QSize& viewport)
    : m_mode(mode), m_pageCount(qMax(0, pageCount)), m_viewport(qMax(1, viewport.width()), qMax(1, viewport.height()))
{
    // A sheet of no size still needs a shape: A4's.
    const QSizeF sheet = paper.width() > 0 && paper.height() > 0 ? paper : QSizeF(210, 297);
    switch (mode) {
    case PreviewMode::WholePage:
        m_columns = 1;
        m_rowsInView = 1;
        break;
    case PreviewMode::PageWidth:
        m_columns = 1;
        // Zero marks that no fixed number of rows is in view. It is used as a divisor only behind
        // byRows(), which is false in this mode.
        m_rowsInView = 0;
        break;
    case PreviewMode::TwoPages:
        m_columns = 2;
        m_rowsInView = 1;
        break;
    case PreviewMode::Thumbnail:
        m_columns = 4;
        m_rowsInView = 3;
        break;
    }
    const qreal width = m_viewport.width();
    const qreal height = m_viewport.height();
    qreal scale = 0;
    if (byRows()) {
        // The sheets of a full view fill it, whatever the document holds.
        const qreal cellWidth = (width - (m_columns + 1) * gap) / m_columns;
        const qreal cellHeight = (height - (m_rowsInView + 1) * gap) / m_rowsInView;
        // The tighter direction decides. For one A4 page in an 800 x 600 view the cell is 776 x
        // 576, so the scale is min(3.70, 1.94) and the sheet becomes 407 x 576 pixels.
        scale = qMin(cellWidth / sheet.width(), cellHeight / sheet.height());
    } else {
        scale = (width - 2 * gap) / sheet.width();
    }
    // Whole pixels keep the sheet's edges sharp; a size that is whole but for rounding stays whole.
    const auto pixels = [](qreal length) { return qMax(1, int(std::floor(length + 1e-6))); };
    // A view smaller than its gaps gives a negative scale; the lower bound of 1 in pixels() keeps
    // the sheet's size positive, which the divisions by the pitch rely on.
    m_pageSize = QSize(pixels(sheet.width() * scale), pixels(sheet.height() * scale));

    // Only columns that hold a page count for centring: two thumbnails sit in the middle, though
    // they are sized for four columns.
    const int used = qBound(1, m_pageCount, m_columns);
    const int gridWidth = used * m_pageSize.width() + (used - 1) * gap;
    m_left = (m_viewport.width() - gridWidth) / 2;

    if (byRows()) {
        // The range ends with the last row at the bottom of the view: 17 thumbnails make 5 rows, 3
        // in view, so the maximum is 2.
        m_scrollMaximum = qMax(0, rowCount() - m_rowsInView);
    } else {
        const qint64 content = gap + qint64(rowCount()) * (m_pageSize.height() + gap);
        m_scrollMaximum = int(qBound<qint64>(0, content - m_viewport.height(), qint64(INT_MAX)));
    }
}

int PageArrangement::rowCount() const
{
    // Rounds up, so 9 pages in 4 columns give 3 rows; no pages give 0.
    return (m_pageCount + m_columns - 1) / m_columns;
}

int PageArrangement::singleStep() const
{
    return byRows() ? 1 : qMax(1, m_pageSize.height() / 20);
}

int PageArrangement::pageStep() const
{
    return byRows() ? m_rowsInView : qMax(1, m_viewport.height() - gap);
}

int PageArrangement::clampScroll(int scroll) const
{
    return qBound(0, scroll, m_scrollMaximum);
}

QRect PageArrangement::pageRect(int page, int scroll) const
{
    if (page < 0 || page >= m_pageCount)
        return {};
    int top = 0;
    int left = m_left;
    if (byRows()) {
        // Each row has an equal share of the view's height, the sheets in the middle of it.
        const qreal rowHeight = qreal(m_viewport.height()) / m_rowsInView;
        // Widened to 64 bits before subtracting, as the scroll position is not clamped here.
        const qreal rowTop = (rowOf(page) - qint64(scroll)) * rowHeight;
        top = int(std::floor(rowTop + (rowHeight - m_pageSize.height()) / 2));
        left += (page % m_columns) * (m_pageSize.width() + gap);
    } else {
        const qint64 y = gap + qint64(page) * (m_pageSize.height() + gap) - scroll;
        // Half the int range leaves room for QRect to add the sheet's height without overflowing.
        top = int(qBound<qint64>(qint64(INT_MIN / 2), y, qint64(INT_MAX / 2)));
    }
    return QRect(QPoint(left, top), m_pageSize);
}

QList<int> PageArrangement::visiblePages(int scroll) const
{
    QList<int> pages;
    if (m_pageCount == 0)
        return pages;
    if (byRows()) {
        const int first = clampScroll(scroll) * m_columns;
        const int end = qMin(m_pageCount, first + m_rowsInView * m_columns);
        for (int page = first; page < end; ++page)
            pages.append(page);
        return pages;
    }
    const int pitch = m_pageSize.height() + gap;
    const QRect view(QPoint(0, 0), m_viewport);
    // Starts one page early to be sure of a partly visible sheet; the intersection test drops it
    // if it is out of view.
    for (int page = qMax(0, (scroll - gap) / pitch - 1); page < m_pageCount; ++page) {
        const QRect r = pageRect(page, scroll);
        if (r.top() >= view.bottom() + 1)
            break;
        if (r.intersects(view))
            pages.append(page);
    }
    return pages;
}

int PageArrangement::pageAt(const QPointF& point, int scroll) const
{
    for (int page : visiblePages(scroll)) {
        if (QRectF(pageRect(page, scroll)).contains(point))
            return page;
    }
    return -1;
}

int PageArrangement::pageAtScroll(int scroll) const
{
    if (m_pageCount == 0)
        return -1;
    const int at = clampScroll(scroll);
    if (byRows())
        return qMin(m_pageCount - 1, at * m_columns);
    // At the end of the range the last page may never reach the middle of the view.
    if (m_scrollMaximum > 0 && at >= m_scrollMaximum)
        return m_pageCount - 1;
    const qreal pitch = m_pageSize.height() + gap;
    // Taking off half a gap puts the border between two pages in the middle of the space between
    // them. With a pitch of 1109, a 600 pixel view at scroll 2000 has its middle at 2300, and 2294
    // / 1109 gives page 2.
    const qreal middle = at + m_viewport.height() / 2.0;
    return qBound(0, int(std::floor((middle - gap / 2.0) / pitch)), m_pageCount - 1);
}

int PageArrangement::followScroll(int current, int scroll) const
{
    if (byRows() && visiblePages(scroll).contains(current))
        return current;
    return pageAtScroll(scroll);
}

int PageArrangement::scrollToShow(int page, int scroll) const
{
    if (m_pageCount == 0)
        return 0;
    page = qBound(0, page, m_pageCount - 1);
    if (!byRows())
        return clampScroll(int(qMin<qint64>(INT_MAX, qint64(page) * (m_pageSize.height() + gap))));
    const int row = rowOf(page);
    const int at = clampScroll(scroll);
    if (row < at)
        return row;
    // Scrolls down only as far as needed: row 5 with 3 rows in view from position 1 gives 3, so
    // rows 3 to 5 show.
    if (row >= at + m_rowsInView)
        return clampScroll(row - m_rowsInView + 1);
    return at;
}

QRectF printableArea(const QRectF& sheet, const QRectF& paper, const QRectF& printable)
{
    if (paper.width() <= 0 || paper.height() <= 0)
        return sheet;
    const qreal sx = sheet.width() / paper.width();
    const qreal sy = sheet.height() / paper.height();
    return QRectF(sheet.x() + (printable.x() - paper.x()) * sx, sheet.y() + (printable.y() - paper.y()) * sy,
                  printable.width() * sx, printable.height() * sy);
}

} // namespace print
