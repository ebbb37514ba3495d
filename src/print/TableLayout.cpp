/*
 * Pure arithmetic on the values passed in: one function settles column widths, the other deals
 * rows of known height out to pages in order. Neither calls the other or keeps state between
 * calls.
 */
#include "print/TableLayout.h"

namespace print::tablelayout {

QList<ColumnWidth> columnWidths(const QList<qreal>& asked, int columnCount, qreal available, qreal spacing)
{
    // A missing or negative width counts as 0, which marks a shared column.
    auto askedWidth = [&asked](int c) { return c < asked.size() ? qMax<qreal>(0, asked.at(c)) : 0; };
    qreal fixedTotal = 0;
    for (int c = 0; c < columnCount; ++c)
        fixedTotal += askedWidth(c);
    // The layout rounds to whole pixels; one more keeps the closing rule on the paper.
    const qreal overflow = fixedTotal + spacing * (columnCount + 1) + 2 - available;

    QList<ColumnWidth> widths;
    widths.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        ColumnWidth width;
        const qreal pixels = askedWidth(c);
        if (pixels <= 0) {
            // Measured as if every column shared the room: never wider than the layout makes it.
            width.pixels = qMax<qreal>(1, (available - fixedTotal) / columnCount);
        } else {
            width.fixed = true;
            // Asked for 100, 200 and 300 with 600 available and no spacing, the overflow is 2 and
            // the last column gets 298.
            width.pixels = c == columnCount - 1 && overflow > 0 ? qMax<qreal>(1, pixels - overflow) : pixels;
        }
        widths.append(width);
    }
    return widths;
}

QList<QList<int>> cutIntoPages(const QList<qreal>& rowHeights, int headingRows, const PageCut& cut)
{
    const int rows = int(rowHeights.size());
    headingRows = qBound(0, headingRows, rows);
    qreal headingHeight = 0;
    for (int r = 0; r < headingRows; ++r)
        headingHeight += rowHeights.at(r);
    const qreal room = cut.pageHeight - cut.spare - 2 * cut.spacing - headingHeight;
    const qreal firstRoom = room - cut.usedOnFirstPage;

    QList<QList<int>> pages;
    QList<int> current;
    qreal used = 0;
    for (int r = headingRows; r < rows; ++r) {
        const qreal height = rowHeights.at(r);
        const qreal limit = pages.isEmpty() ? firstRoom : room;
        // With room for 100, rows of 40, 40 and 40 break before the third, as 120 exceeds 100. A
        // row taller than the room is still placed, because an empty page takes its first row
        // unchecked.
        if (!current.isEmpty() && used + height > limit) {
            pages.append(current);
            current.clear();
            used = 0;
        }
        current.append(r);
        used += height;
    }
    if (!current.isEmpty() || pages.isEmpty())
        pages.append(current);
    return pages;
}

} // namespace print::tablelayout
