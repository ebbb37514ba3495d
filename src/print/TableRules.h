#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>

class QPainter;
class QTextDocument;
class QTextTable;

// The ruled lines of the printed tables. The tables draw no borders of their own (the layout's
// cell borders cost several times what the text of the cells does); their lines are found from the
// laid-out document once and drawn page by page under the text.
namespace print {

// The lines of one table, in document coordinates: its columns' edges and, for each stretch of
// rows that stand one under the other, the rows' edges.
struct RuledBlock {
    qreal top = 0;
    qreal bottom = 0;
    qreal headingBottom = -1; // below the heading rows' shading; -1 without heading
    QList<qreal> rowEdges;    // between the rows of the stretch
};
struct RuledTable {
    QList<qreal> columnEdges; // left edge of each column, then the right edge of the table
    QList<RuledBlock> blocks;
};

// The lines of `tables` as `document` lays them out; tables that are gone or empty have none.
QList<RuledTable> ruledTables(const QTextDocument& document, const QList<QPointer<QTextTable>>& tables);

// Draws the lines of `tables` that fall into `view`, the part of the document on one page: thin
// grey lines round every cell and a light shading behind the heading.
void drawRules(QPainter& painter, const QList<RuledTable>& tables, const QRectF& view);

} // namespace print
