#pragma once

#include <QList>
#include <QtGlobal>

// The arithmetic of a printed table, apart from any document: how wide its columns are and which
// rows go on which page. All lengths are in pixels of the laid-out document.
namespace print::tablelayout {

// One column of a table: a fixed width the layout must keep, or a share of what the fixed
// columns leave over.
struct ColumnWidth {
    bool fixed = false;
    // The fixed width; for a shared column the narrowest it is expected to get, for measuring text.
    qreal pixels = 0;
};

// The widths of `columnCount` columns from the asked widths `asked` (one per column, missing or
// 0 for a column that shares what is left). The last fixed column gives back what the cell
// spacing and the closing rule take, so the table never runs over `available`.
QList<ColumnWidth> columnWidths(const QList<qreal>& asked, int columnCount, qreal available, qreal spacing);

// How the rows of a table are cut into pages.
struct PageCut {
    qreal pageHeight = 0;
    qreal spacing = 0;
    // The height taken on the first page by what stands above the table.
    qreal usedOnFirstPage = 0;
    // Room left free at the foot of every page for what the estimate cannot see. A fixed amount
    // rather than a share of the page, which would cost a row on every tall page.
    qreal spare = 2;
};

// Cuts the rows `headingRows` onwards into pages, given every row's height (`rowHeights`, the
// heading rows first): a page takes rows while they fit under the heading rows, which start every
// page again, and always at least one. Each page is the list of its row numbers; a table of
// heading rows only makes one empty page.
QList<QList<int>> cutIntoPages(const QList<qreal>& rowHeights, int headingRows, const PageCut& cut);

} // namespace print::tablelayout
