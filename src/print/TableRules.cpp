#include "print/TableRules.h"

#include "print/PrintDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>

namespace print {

QList<RuledTable> ruledTables(const QTextDocument& document, const QList<QPointer<QTextTable>>& tables)
{
    QList<RuledTable> result;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const qreal pageHeight = document.pageSize().height();
    auto pageOf = [pageHeight](qreal y) { return int(std::floor((y + 0.01) / pageHeight)); };
    auto blockRect = [&](int position) { return layout->blockBoundingRect(document.findBlock(position)); };

    for (const QPointer<QTextTable>& table : tables) {
        if (!table || table->rows() == 0 || table->columns() == 0)
            continue;
        const int rows = table->rows();
        const int columns = table->columns();
        // The edges of the columns from the first row's cells: a cell's text spans the cell's
        // width less the padding on either side.
        RuledTable ruled;
        QRectF cell;
        for (int c = 0; c < columns; ++c) {
            cell = blockRect(table->cellAt(0, c).firstPosition());
            ruled.columnEdges.append(cell.left() - cellPaddingPixels);
        }
        ruled.columnEdges.append(cell.right() + cellPaddingPixels);

        // Each row's top edge from its first cell's text; a row ends where the next begins unless
        // the next was moved on to a new page.
        QList<qreal> tops;
        tops.reserve(rows);
        for (int r = 0; r < rows; ++r)
            tops.append(blockRect(table->cellAt(r, 0).firstPosition()).top() - cellPaddingPixels);
        auto contentBottom = [&](int r) {
            qreal bottom = tops.at(r);
            for (int c = 0; c < columns; ++c)
                bottom = qMax(bottom, blockRect(table->cellAt(r, c).lastPosition()).bottom());
            return bottom + cellPaddingPixels;
        };
        QList<qreal> bottoms;
        bottoms.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            if (r + 1 < rows && pageOf(tops.at(r)) == pageOf(tops.at(r + 1)))
                bottoms.append(tops.at(r + 1));
            else
                bottoms.append(contentBottom(r));
        }

        // Where the layout carries the table on to a new page it repeats the heading rows there,
        // right above the row that moved.
        const int headingRows = qMin(table->format().headerRowCount(), rows);
        const qreal headingHeight = headingRows > 0 && headingRows < rows ? tops.at(headingRows) - tops.at(0) : 0;
        RuledBlock block;
        block.top = tops.at(0);
        block.headingBottom = headingRows > 0 ? bottoms.at(headingRows - 1) : -1;
        for (int r = 1; r < rows; ++r) {
            if (bottoms.at(r - 1) == tops.at(r)) {
                block.rowEdges.append(tops.at(r));
                continue;
            }
            block.bottom = bottoms.at(r - 1);
            ruled.blocks.append(block);
            block = RuledBlock();
            if (r >= headingRows && headingHeight > 0) {
                block.top = tops.at(r) - headingHeight;
                for (int k = 1; k < headingRows; ++k)
                    block.rowEdges.append(block.top + tops.at(k) - tops.at(0));
                block.headingBottom = tops.at(r);
                block.rowEdges.append(tops.at(r));
            } else {
                block.top = tops.at(r);
            }
        }
        block.bottom = bottoms.at(rows - 1);
        ruled.blocks.append(block);
        result.append(ruled);
    }
    return result;
}

void drawRules(QPainter& painter, const QList<RuledTable>& tables, const QRectF& view)
{
    // Thin grey lines round every cell and a light shading behind the heading, drawn under the text.
    static const QColor ruleColour(112, 112, 112);
    static const QColor headingShade(224, 224, 224);
    QList<QLineF> lines;
    for (const RuledTable& table : tables) {
        const qreal left = table.columnEdges.first();
        const qreal right = table.columnEdges.last();
        for (const RuledBlock& block : table.blocks) {
            // A table that starts at the very top of the next page is not this page's.
            if (block.bottom <= view.top() + 1 || block.top >= view.bottom() - 1)
                continue;
            if (block.headingBottom > block.top)
                painter.fillRect(QRectF(QPointF(left, block.top), QPointF(right, block.headingBottom)), headingShade);
            const qreal top = qMax(block.top, view.top() - 1);
            const qreal bottom = qMin(block.bottom, view.bottom() + 1);
            for (qreal x : table.columnEdges)
                lines.append(QLineF(x, top, x, bottom));
            lines.append(QLineF(left, block.top, right, block.top));
            for (qreal y : block.rowEdges) {
                if (y >= top && y <= bottom)
                    lines.append(QLineF(left, y, right, y));
            }
            lines.append(QLineF(left, block.bottom, right, block.bottom));
        }
    }
    if (lines.isEmpty())
        return;
    painter.setPen(QPen(ruleColour, 0.75));
    painter.drawLines(lines);
}

} // namespace print
