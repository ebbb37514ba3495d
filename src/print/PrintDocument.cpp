#include "print/PrintDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

namespace print {

namespace {

// Millimetres keep the paper's exact size; points are rounded to whole points by the page layout.
qreal mmToTwips(qreal mm)
{
    return mm * 1440.0 / 25.4;
}

int twipsOf(qreal mm)
{
    return qRound(mmToTwips(mm));
}

qreal twipsToPixels(qreal twips)
{
    return twips / twipsPerPixel;
}

QPageLayout defaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

} // namespace

PrintDocument::PrintDocument() : m_layout(defaultLayout()), m_font(QStringLiteral("Arial"))
{
    m_font.setPointSizeF(10);
    resetDocument();
}

PrintDocument::~PrintDocument() = default;

void PrintDocument::setPageLayout(const QPageLayout& layout)
{
    if (!layout.isValid())
        return;
    m_layout = layout;
    applyPageSize();
}

void PrintDocument::resetDocument()
{
    m_document = std::make_unique<QTextDocument>();
    // One run builds one document; an undo history would only hold memory.
    m_document->setUndoRedoEnabled(false);
    m_document->setDefaultFont(m_font);
    // The page margins are the printer's; the document itself adds none.
    QTextFrameFormat root = m_document->rootFrame()->frameFormat();
    root.setMargin(0);
    m_document->rootFrame()->setFrameFormat(root);
    applyPageSize();
    m_started = false;
    m_complete = false;
    m_pageBreakPending = false;
    m_hasContent = false;
    m_inTable = false;
    m_columns.clear();
    m_rows.clear();
    m_headingRows = 0;
    m_boldRows.clear();
}

void PrintDocument::applyPageSize()
{
    // A page of the document is the printable area of the paper, in pixels at 15 twips each.
    const QRectF area = m_layout.paintRect(QPageLayout::Millimeter);
    m_document->setPageSize(QSizeF(twipsToPixels(mmToTwips(area.width())), twipsToPixels(mmToTwips(area.height()))));
}

void PrintDocument::startDocument()
{
    resetDocument();
    m_started = true;
}

void PrintDocument::endDocument()
{
    if (m_inTable)
        endTable();
    // Ending a document that was never started (an empty selection) leaves an empty, complete one.
    m_started = true;
    m_complete = true;
}

void PrintDocument::discardDocument()
{
    resetDocument();
}

void PrintDocument::newPage()
{
    m_pageBreakPending = true;
}

QTextCursor PrintDocument::endCursor() const
{
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

void PrintDocument::appendDocument(const QTextDocument& card)
{
    QTextCursor cursor = endCursor();
    const bool breakBefore = m_pageBreakPending && m_hasContent;
    if (m_hasContent) {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    } else {
        // The card's own default font applies to the text it did not format itself.
        m_document->setDefaultFont(card.defaultFont());
    }
    const int start = cursor.position();
    cursor.insertFragment(QTextDocumentFragment(&card));
    if (breakBefore) {
        QTextCursor first(m_document.get());
        first.setPosition(start);
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        first.mergeBlockFormat(format);
    }
    m_pageBreakPending = false;
    m_hasContent = true;
}

void PrintDocument::setFontName(const QString& name)
{
    m_font.setFamily(name);
}

void PrintDocument::setFontSize(double points)
{
    if (points > 0)
        m_font.setPointSizeF(points);
}

void PrintDocument::setTableSeparators(const QString& separators)
{
    if (separators.size() >= 1)
        m_cellSeparator = separators.at(0);
    if (separators.size() >= 2)
        m_rowTerminator = separators.at(1);
}

void PrintDocument::setTableCellSpacing(int twips)
{
    m_cellSpacingTwips = qMax(0, twips);
}

void PrintDocument::beginTable()
{
    m_inTable = true;
    m_columns.clear();
    m_rows.clear();
    m_headingRows = 0;
    m_boldRows.clear();
}

QStringList PrintDocument::splitCells(const QString& row) const
{
    return row.split(m_cellSeparator);
}

void PrintDocument::addRows(const QString& text)
{
    if (text.isEmpty())
        return;
    QStringList rows = text.split(m_rowTerminator);
    // The terminator ends a row; nothing after the last one is a row of its own.
    if (rows.last().isEmpty())
        rows.removeLast();
    for (const QString& row : std::as_const(rows))
        m_rows.append(splitCells(row));
}

void PrintDocument::addTable(const QString& layout, const QString& heading, const QString& body, bool append)
{
    if (!m_inTable)
        beginTable();
    if (!append) {
        m_rows.clear();
        m_headingRows = 0;
        m_boldRows.clear();
    }
    if (!layout.isEmpty()) {
        m_columns.clear();
        QString spec = layout;
        if (spec.endsWith(m_rowTerminator))
            spec.chop(1);
        QStringList cells = splitCells(spec);
        // "<1000|<800|" ends with a separator after the fifth column when the sixth follows it.
        if (cells.size() > 1 && cells.last().isEmpty())
            cells.removeLast();
        for (QString cell : std::as_const(cells)) {
            Column column;
            column.alignment = Qt::AlignLeft;
            if (!cell.isEmpty()) {
                const QChar mark = cell.at(0);
                if (mark == QLatin1Char('<')) {
                    cell.remove(0, 1);
                } else if (mark == QLatin1Char('^')) {
                    column.alignment = Qt::AlignHCenter;
                    cell.remove(0, 1);
                } else if (mark == QLatin1Char('>')) {
                    column.alignment = Qt::AlignRight;
                    cell.remove(0, 1);
                }
            }
            bool ok = false;
            column.widthTwips = qMax(0, cell.trimmed().toInt(&ok));
            m_columns.append(column);
        }
    }
    addRows(heading);
    addRows(body);
}

void PrintDocument::addTableRow(const QStringList& cells)
{
    if (!m_inTable)
        beginTable();
    m_rows.append(cells);
}

void PrintDocument::setRowIsHeading(int row, bool heading)
{
    if (row < 0)
        return;
    if (heading) {
        if (!m_boldRows.contains(row))
            m_boldRows.append(row);
        if (row == m_headingRows)
            m_headingRows = row + 1;
    } else {
        m_boldRows.removeAll(row);
        if (row < m_headingRows)
            m_headingRows = row;
    }
}

void PrintDocument::endTable()
{
    if (!m_inTable)
        return;
    m_inTable = false;
    int columnCount = int(m_columns.size());
    for (const QStringList& row : std::as_const(m_rows))
        columnCount = qMax(columnCount, int(row.size()));
    if (m_rows.isEmpty() || columnCount == 0)
        return;

    QTextTableFormat format;
    format.setCellSpacing(twipsToPixels(m_cellSpacingTwips));
    format.setBorderCollapse(m_cellSpacingTwips == 0);
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(3);
    format.setAlignment(Qt::AlignLeft);

    // Widths in twips; a column without one shares what is left of the line. The last column gives
    // back what the ruled lines take, so the table never runs over the printable width.
    QList<QTextLength> widths;
    const qreal available = m_document->pageSize().width();
    qreal fixedTotal = 0;
    for (int c = 0; c < columnCount; ++c) {
        const int twips = c < m_columns.size() ? m_columns.at(c).widthTwips : 0;
        fixedTotal += twipsToPixels(twips);
    }
    // The layout adds the ruled lines around the cells and rounds to whole pixels; allow for both.
    const qreal overflow = fixedTotal + format.border() * 2 * (columnCount + 1) + 2 - available;
    QList<qreal> columnPixels;
    for (int c = 0; c < columnCount; ++c) {
        const int twips = c < m_columns.size() ? m_columns.at(c).widthTwips : 0;
        if (twips <= 0) {
            widths.append(QTextLength(QTextLength::VariableLength, 0));
            columnPixels.append(qMax<qreal>(1, (available - fixedTotal) / columnCount));
            continue;
        }
        qreal pixels = twipsToPixels(twips);
        if (c == columnCount - 1 && overflow > 0)
            pixels = qMax<qreal>(1, pixels - overflow);
        widths.append(QTextLength(QTextLength::FixedLength, pixels));
        columnPixels.append(pixels);
    }
    format.setColumnWidthConstraints(widths);

    // One long table is laid out and drawn far more slowly than a table per page, so the rows are
    // cut into pages here, each page's table starting with the heading rows. The heading rows are
    // also the table's header rows, so a page that still runs over repeats them.
    const int headingRows = qMin(m_headingRows, int(m_rows.size()));
    format.setHeaderRowCount(headingRows);
    QFont boldFont = m_font;
    boldFont.setBold(true);
    const QFontMetricsF plainMetrics(m_font);
    const QFontMetricsF boldMetrics(boldFont);
    const qreal padding = format.cellPadding() + format.border();
    // Measured as the layout measures a cell: lines of the cell's width, wrapped at word boundaries
    // or anywhere when a word is longer than the line.
    auto textHeight = [](const QString& text, const QFont& font, qreal width) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        return height;
    };
    auto rowHeight = [&](int r) {
        const bool isBold = m_boldRows.contains(r);
        const QFontMetricsF& metrics = isBold ? boldMetrics : plainMetrics;
        qreal height = metrics.height();
        const QStringList& row = m_rows.at(r);
        for (int c = 0; c < columnCount && c < row.size(); ++c) {
            if (row.at(c).isEmpty())
                continue;
            const qreal width = qMax<qreal>(1, columnPixels.at(c) - 2 * padding);
            if (metrics.horizontalAdvance(row.at(c)) <= width && !row.at(c).contains(QLatin1Char('\n')))
                continue;
            height = qMax(height, textHeight(row.at(c), isBold ? boldFont : m_font, width));
        }
        return height + 2 * format.cellPadding() + format.border();
    };
    qreal headingHeight = 0;
    for (int r = 0; r < headingRows; ++r)
        headingHeight += rowHeight(r);
    // A little room is kept free on each page for what the estimate cannot see.
    const qreal pageHeight = m_document->pageSize().height();
    const qreal room = pageHeight * 0.98 - 4 * format.border() - headingHeight;

    QList<QList<int>> pages;
    QList<int> current;
    qreal used = 0;
    // The first page may already hold content above the table.
    qreal firstRoom = room;
    if (m_hasContent && !m_pageBreakPending && m_document->pageCount() > 0) {
        const qreal docHeight = m_document->documentLayout()->documentSize().height();
        firstRoom = room - std::fmod(docHeight, pageHeight);
    }
    for (int r = headingRows; r < m_rows.size(); ++r) {
        const qreal h = rowHeight(r);
        const qreal limit = pages.isEmpty() ? firstRoom : room;
        if (!current.isEmpty() && used + h > limit) {
            pages.append(current);
            current.clear();
            used = 0;
        }
        current.append(r);
        used += h;
    }
    if (!current.isEmpty() || pages.isEmpty())
        pages.append(current);

    QTextCharFormat plain;
    plain.setFont(m_font);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);

    QTextCursor cursor = endCursor();
    for (int p = 0; p < pages.size(); ++p) {
        QList<int> rows;
        for (int r = 0; r < headingRows; ++r)
            rows.append(r);
        rows.append(pages.at(p));
        if (m_hasContent)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextTableFormat pageFormat = format;
        if (p > 0 || (m_pageBreakPending && m_hasContent))
            pageFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextTable* table = cursor.insertTable(int(rows.size()), columnCount, pageFormat);

        // The cursor stands in the first cell; fill the cells in reading order.
        QTextCursor cellCursor = table->cellAt(0, 0).firstCursorPosition();
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList& row = m_rows.at(rows.at(i));
            const QTextCharFormat& charFormat = m_boldRows.contains(rows.at(i)) ? bold : plain;
            for (int c = 0; c < columnCount; ++c) {
                if (c > 0 || i > 0)
                    cellCursor.movePosition(QTextCursor::NextCell);
                const Qt::Alignment alignment =
                    c < m_columns.size() ? m_columns.at(c).alignment : Qt::Alignment(Qt::AlignLeft);
                if (alignment != Qt::AlignLeft) {
                    QTextBlockFormat blockFormat;
                    blockFormat.setAlignment(alignment);
                    cellCursor.setBlockFormat(blockFormat);
                }
                cellCursor.setBlockCharFormat(charFormat);
                if (c < row.size() && !row.at(c).isEmpty())
                    cellCursor.insertText(row.at(c), charFormat);
            }
        }
        cursor = endCursor();
        m_hasContent = true;
    }

    m_rows.clear();
    m_rows.squeeze();
    m_pageBreakPending = false;
}

int PrintDocument::pageWidthTwips() const
{
    return twipsOf(m_layout.fullRect(QPageLayout::Millimeter).width());
}

int PrintDocument::pageHeightTwips() const
{
    return twipsOf(m_layout.fullRect(QPageLayout::Millimeter).height());
}

int PrintDocument::leftMarginTwips() const
{
    return twipsOf(m_layout.margins(QPageLayout::Millimeter).left());
}

int PrintDocument::rightMarginTwips() const
{
    return twipsOf(m_layout.margins(QPageLayout::Millimeter).right());
}

int PrintDocument::pageCount() const
{
    return m_document->pageCount();
}

bool PrintDocument::print(QPagedPaintDevice& device) const
{
    if (!m_complete)
        return false;
    // The pages were laid out for this layout; the device prints them at its own resolution. The
    // device keeps its own layout for the next document.
    const QPageLayout deviceLayout = device.pageLayout();
    device.setPageLayout(m_layout);
    m_document->print(&device);
    device.setPageLayout(deviceLayout);
    return true;
}

bool PrintDocument::writePdf(const QString& fileName, QString* error) const
{
    if (!m_complete) {
        if (error)
            *error = QStringLiteral("there is no complete document to write");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setCreator(QStringLiteral("Olmar Vantoris Offline"));
    if (!print(printer)) {
        if (error)
            *error = QStringLiteral("the document could not be rendered");
        return false;
    }
    const QFileInfo written(fileName);
    if (!written.exists() || written.size() == 0) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    return true;
}

} // namespace print
