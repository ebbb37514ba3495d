#include "print/PrintDocument.h"

#include "common/DateText.h"
#include "common/PdfFile.h"
#include "common/ProgressReporter.h"
#include "common/Twips.h"
#include "db/Connection.h"
#include "print/PageBuffers.h"
#include "print/PageSetup.h"
#include "print/TableLayout.h"
#include "print/TableRules.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace print {

namespace {

// Millimetres keep the paper's exact size; points are rounded to whole points by the page layout.
int twipsOf(qreal mm)
{
    return qRound(common::mmToTwips(mm));
}

// How far inside the page the text clip lies, in pixels of the laid-out document.
constexpr qreal pageEdgeInset = 0.5;

qreal twipsToPixels(qreal twips)
{
    return common::toPixelsExact(twips);
}

// The height of `text` set in `font` in lines `width` wide, measured as the layout measures a
// cell: wrapped at word boundaries or anywhere when a word is longer than the line, each line
// rounded up to whole pixels. The estimate must not come out short: the layout wants some room to
// spare at the foot of a page before it starts the next page's table there.
qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += std::ceil(line.height());
    }
    layout.endLayout();
    return height;
}

// The character formats of a table's cells and the block format of each column.
struct CellFormats {
    QTextCharFormat plain;
    QTextCharFormat bold;
    QList<QTextBlockFormat> alignedBlocks;
};

// Writes the rows `rows` of `texts` into the new, empty `table`, one row of the table each.
void fillCells(QTextTable& table, const QList<QStringList>& texts, const QList<int>& rows, const QList<int>& boldRows,
               const CellFormats& formats)
{
    // A new table's cells are empty, one position each, in reading order. Filling them from the
    // last to the first leaves the positions of the cells still to fill where they were.
    const int columnCount = table.columns();
    const int first = table.cellAt(0, 0).firstPosition();
    QTextCursor cellCursor(table.document());
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const QStringList& row = texts.at(rows.at(i));
        const bool isBold = boldRows.contains(rows.at(i));
        const QTextCharFormat& charFormat = isBold ? formats.bold : formats.plain;
        for (int c = columnCount - 1; c >= 0; --c) {
            const bool hasText = c < row.size() && !row.at(c).isEmpty();
            const bool aligned = formats.alignedBlocks.at(c).hasProperty(QTextFormat::BlockAlignment);
            if (!hasText && !aligned && !isBold)
                continue;
            cellCursor.setPosition(first + i * columnCount + c);
            if (aligned)
                cellCursor.setBlockFormat(formats.alignedBlocks.at(c));
            // The heading's empty cells keep the heading's line height.
            if (isBold)
                cellCursor.setBlockCharFormat(charFormat);
            if (hasText)
                cellCursor.insertText(row.at(c), charFormat);
        }
    }
}

// The pages of `document` (from 0) that have something on them. Paragraphs without text do not
// make a page: a card ends in empty ones that may spill over the foot of its last page, and the
// empty paragraph before a heading may be all that is left on a page when the heading moves on to
// the next.
QList<int> pagesWithContent(const QTextDocument& document)
{
    const qreal pageHeight = document.pageSize().height();
    QList<int> pages;
    if (pageHeight <= 0)
        return pages;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The layout of a long document is finished lazily; the lines of its end would be missing.
    (void)layout->documentSize();
    const auto pageOf = [pageHeight](qreal y) { return int(std::floor(y / pageHeight)); };
    // The flow runs down the pages: a page is found once, in order.
    const auto mark = [&pages](int page) {
        if (pages.isEmpty() || pages.last() < page)
            pages.append(page);
    };
    const QTextFrame* root = document.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            const QRectF rect = layout->frameBoundingRect(frame);
            for (int page = pageOf(rect.top() + pageEdgeInset); page <= pageOf(rect.bottom() - pageEdgeInset); ++page)
                mark(page);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid() || (block.text().trimmed().isEmpty() && !block.textList()))
            continue;
        const QTextLayout* text = block.layout();
        const qreal top = text->position().y();
        for (int i = 0; i < text->lineCount(); ++i)
            mark(pageOf(top + text->lineAt(i).y() + pageEdgeInset));
    }
    return pages;
}

// The paragraph of the main flow that begins on an earlier page and goes on onto the page starting
// at `pageTop`, if there is one.
QTextBlock blockRunningOnto(const QTextDocument& document, qreal pageTop)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    (void)layout->documentSize(); // finishes a lazy layout
    const QTextFrame* root = document.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue;
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.top() >= pageTop - pageEdgeInset)
            break;
        if (rect.bottom() > pageTop + pageEdgeInset && block.layout()->lineCount() > 1)
            return block;
    }
    return QTextBlock();
}

// One line of small print at `place`, aligned in it; the font is measured as the documents measure
// theirs, so that it keeps its size on any device.
QFont smallPrintFont(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

// The small print of the margins: `text` within `width`, on one line at 7 pt, in smaller type down
// to 5 pt where it does not fit, and wrapped over further lines below that. What a sheet is about
// is never cut short.
std::unique_ptr<QTextLayout> smallPrint(const QString& text, qreal width, Qt::Alignment alignment)
{
    qreal points = 7;
    while (points > 5 && QFontMetricsF(smallPrintFont(points)).horizontalAdvance(text) > width)
        points -= 0.5;
    auto layout = std::make_unique<QTextLayout>(text, smallPrintFont(points));
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

qreal smallPrintHeight(const QTextLayout& layout)
{
    const int lines = layout.lineCount();
    return lines > 0 ? layout.lineAt(lines - 1).rect().bottom() : 0;
}

// A heading of a card: a paragraph of text set in bold throughout.
bool isHeading(const QTextBlock& block)
{
    if (block.length() <= 1)
        return false;
    bool any = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        if (fragment.charFormat().fontWeight() < QFont::Bold)
            return false;
        any = true;
    }
    return any;
}

} // namespace

PrintDocument::PrintDocument() : m_layout(defaultPageLayout()), m_font(QStringLiteral("Arial"))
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
    endStream();
    m_streamFailed = false;
    m_streamed = false;
    m_anyContent = false;
    m_sections.clear();
    m_firstPages.clear();
    m_finishedPages = 0;
    m_caption.clear();
    m_captionContinued = false;
    auto first = std::make_unique<QTextDocument>();
    first->setDefaultFont(m_font);
    addSection(std::move(first));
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

void PrintDocument::addSection(std::unique_ptr<QTextDocument> document)
{
    // One run builds one document; an undo history would only hold memory.
    document->setUndoRedoEnabled(false);
    // The page margins are the printer's; the document itself adds none.
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setMargin(0);
    document->rootFrame()->setFrameFormat(root);
    Section section;
    section.document = std::move(document);
    section.caption = m_caption;
    section.continued = m_captionContinued;
    m_document = section.document.get();
    m_sections.push_back(std::move(section));
    m_hasContent = false;
    applyPageSize();
}

void PrintDocument::finishSection()
{
    if (m_streamDevice && !m_countOnly) {
        // A streamed section is drawn right after its layout and then dropped: its lines keep the
        // glyphs the layout shaped, instead of shaping the text a second time to draw it.
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
    }
    keepHeadingsWithText();
    Section& section = m_sections.back();
    section.rules = ruledTables(*m_document, section.ruledTables);
    section.layoutPages = m_hasContent ? pagesWithContent(*m_document) : QList<int>();
    section.pages = int(section.layoutPages.size());
    m_firstPages.push_back(m_finishedPages);
    m_finishedPages += section.pages;
    if ((m_streamDevice || m_countOnly) && m_hasContent)
        streamSection(section);
}

void PrintDocument::startSection()
{
    // Text without a font of its own keeps the font of the run so far.
    const QFont font = m_document->defaultFont();
    finishSection();
    auto next = std::make_unique<QTextDocument>();
    next->setDefaultFont(font);
    addSection(std::move(next));
}

void PrintDocument::setStreamDevice(QPagedPaintDevice* device)
{
    endStream();
    m_streamDevice = device;
}

void PrintDocument::streamSection(Section& section)
{
    if (m_streamFailed)
        return;
    m_streamed = true;
    if (m_countOnly) {
        section.document = std::make_unique<QTextDocument>();
        section.ruledTables.clear();
        m_document = section.document.get();
        return;
    }
    QPagedPaintDevice& device = *m_streamDevice;
    const bool firstPage = !m_streamPainter;
    if (firstPage) {
        keepPageBuffers();
        // The pages are laid out for this layout; the device prints them at its own resolution.
        m_streamDeviceLayout = device.pageLayout();
        device.setPageLayout(m_layout);
        m_streamPainter = std::make_unique<QPainter>();
        if (!m_streamPainter->begin(&device)) {
            m_streamFailed = true;
            return;
        }
    }
    const QRectF target(0, 0, device.width(), device.height());
    for (int i = 0; i < section.pages; ++i) {
        if ((!firstPage || i > 0) && !device.newPage()) {
            m_streamFailed = true;
            return;
        }
        drawSectionPage(*m_streamPainter, section, i, target, RunPage{m_firstPages.back() + i + 1, m_runPages});
    }
    // What is on paper needs no keeping; an empty document keeps the run's settings in its place.
    section.document = std::make_unique<QTextDocument>();
    section.ruledTables.clear();
    section.rules.clear();
    m_document = section.document.get();
}

void PrintDocument::endStream()
{
    if (!m_streamPainter)
        return;
    if (m_streamPainter->isActive() && !m_streamPainter->end())
        m_streamFailed = true;
    m_streamPainter.reset();
    m_streamDevice->setPageLayout(m_streamDeviceLayout);
}

void PrintDocument::applyPageSize()
{
    // A page of the document is the printable area of the paper, in pixels at 15 twips each. Only
    // the section being built takes a new layout: finished ones were laid out for the one before.
    const QRectF area = m_layout.paintRect(QPageLayout::Millimeter);
    m_document->setPageSize(QSizeF(twipsToPixels(common::mmToTwips(area.width())), twipsToPixels(common::mmToTwips(area.height()))));
}

void PrintDocument::startDocument()
{
    resetDocument();
    m_started = true;
}

void PrintDocument::endDocument()
{
    if (m_complete)
        return;
    if (m_inTable)
        endTable();
    finishSection();
    endStream();
    // Ending a document that was never started (an empty selection) leaves an empty, complete one.
    m_started = true;
    m_complete = true;
}

void PrintDocument::keepHeadingsWithText()
{
    if (!m_hasContent)
        return;
    const qreal pageHeight = m_document->pageSize().height();
    if (pageHeight <= 0)
        return;
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    auto pageOf = [pageHeight](qreal y) { return int(std::floor(y / pageHeight)); };
    // Moving a heading moves what follows it, which may leave a later heading alone in turn; a few
    // passes settle it. Most documents need none: their headings are checked once.
    for (int pass = 0; pass < 4; ++pass) {
        QList<QTextBlock> moves;
        QTextFrame* root = m_document->rootFrame();
        for (auto it = root->begin(); !it.atEnd(); ++it) {
            const QTextBlock heading = it.currentBlock();
            if (!heading.isValid() || !isHeading(heading))
                continue;
            if (heading.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QRectF headingRect = layout->blockBoundingRect(heading);
            const int headingPage = pageOf(headingRect.top() + 0.5);
            // Already at the top of its page: moving it would gain nothing.
            if (headingRect.top() - headingPage * pageHeight < 1)
                continue;
            // The bottom of the second line of text after the heading (or of the last there is).
            qreal lastBottom = -1;
            int lines = 0;
            for (QTextBlock next = heading.next(); next.isValid() && lines < 2; next = next.next()) {
                if (next.text().isEmpty())
                    break;
                const QRectF rect = layout->blockBoundingRect(next);
                QTextLayout* textLayout = next.layout();
                for (int i = 0; i < textLayout->lineCount() && lines < 2; ++i, ++lines)
                    lastBottom = rect.top() + textLayout->lineAt(i).rect().bottom();
            }
            if (lines > 0 && pageOf(lastBottom - 0.5) != headingPage)
                moves.append(heading);
        }
        if (moves.isEmpty())
            return;
        QTextCursor cursor(m_document);
        cursor.beginEditBlock();
        QTextBlockFormat breakBefore;
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        for (const QTextBlock& block : std::as_const(moves)) {
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(breakBefore);
        }
        cursor.endEditBlock();
    }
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
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

void PrintDocument::appendDocument(std::unique_ptr<QTextDocument> card)
{
    if (!card)
        return;
    // Content after a page break starts a section of its own, and so does the first content,
    // which takes the place of the empty section a document starts with.
    const bool ownSection = !m_hasContent || m_pageBreakPending;
    if (!ownSection) {
        appendDocument(*card);
        return;
    }
    if (m_hasContent) {
        finishSection();
    } else {
        m_sections.pop_back();
    }
    addSection(std::move(card));
    m_pageBreakPending = false;
    m_hasContent = true;
    m_anyContent = true;
}

bool PrintDocument::layOutWithin(const db::Deadline& deadline)
{
    if (!deadline.limited() || !m_document)
        return true;
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    int blocks = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        // As finishSection() would before its layout: a streamed section keeps what the layout shaped.
        if (m_streamDevice)
            block.layout()->setCacheEnabled(true);
        // The layout of the document up to this paragraph, which it keeps.
        (void)layout->blockBoundingRect(block);
        if (++blocks % 16 == 0 && deadline.passed())
            return false;
    }
    return !deadline.passed();
}

void PrintDocument::appendDocument(const QTextDocument& card)
{
    if (!m_hasContent || m_pageBreakPending) {
        appendDocument(std::unique_ptr<QTextDocument>(card.clone()));
        return;
    }
    // Flowing on after the content of this section, in a paragraph of its own.
    QTextCursor cursor = endCursor();
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    const int start = cursor.position();
    cursor.insertFragment(QTextDocumentFragment(&card));
    // The card's first paragraph lands in the block made for it above, whose format is not the
    // card's: its tab stop and indents are taken over here.
    if (card.begin().isValid()) {
        QTextCursor first(m_document);
        first.setPosition(start);
        first.setBlockFormat(card.begin().blockFormat());
    }
}

void PrintDocument::setCaption(const QString& caption, bool continued)
{
    m_caption = caption;
    m_captionContinued = continued;
    // A section with nothing in it yet is the one the content will go to.
    if (!m_hasContent && !m_sections.empty()) {
        m_sections.back().caption = caption;
        m_sections.back().continued = continued;
    }
}

void PrintDocument::setRunningLines(bool on, const QDate& databaseDate)
{
    m_runningLines = on;
    m_databaseDate = databaseDate;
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

    // The table draws no borders of its own: its ruled lines are drawn page by page when the
    // document is rendered (see print()). The layout's own cell borders look up neighbouring cells
    // for every edge and cost several times what the text of the cells does.
    QTextTableFormat format;
    const qreal spacing = twipsToPixels(m_cellSpacingTwips);
    format.setCellSpacing(spacing);
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(cellPaddingPixels);
    format.setAlignment(Qt::AlignLeft);

    // Widths in twips; a column without one shares what is left of the line.
    QList<qreal> asked;
    for (const Column& column : std::as_const(m_columns))
        asked.append(twipsToPixels(column.widthTwips));
    const QList<tablelayout::ColumnWidth> widths =
        tablelayout::columnWidths(asked, columnCount, m_document->pageSize().width(), spacing);
    QList<QTextLength> constraints;
    for (const tablelayout::ColumnWidth& width : widths) {
        constraints.append(width.fixed ? QTextLength(QTextLength::FixedLength, width.pixels)
                                       : QTextLength(QTextLength::VariableLength, 0));
    }
    format.setColumnWidthConstraints(constraints);

    // One long table is laid out and drawn far more slowly than a table per page, so the rows are
    // cut into pages here, each page's table starting with the heading rows. The heading rows are
    // also the table's header rows, so a page that still runs over repeats them.
    const int headingRows = qMin(m_headingRows, int(m_rows.size()));
    format.setHeaderRowCount(headingRows);
    tablelayout::PageCut cut;
    cut.pageHeight = m_document->pageSize().height();
    cut.spacing = spacing;
    // The layout starts a page's table on the next page unless a few pixels are left below it;
    // 8 was found to be the least that never leaves a page blank, 10 leaves a little to spare.
    cut.spare = 10;
    // The first page may already hold content above the table.
    if (m_hasContent && !m_pageBreakPending && m_document->pageCount() > 0)
        cut.usedOnFirstPage = std::fmod(m_document->documentLayout()->documentSize().height(), cut.pageHeight);
    const QList<QList<int>> pages =
        tablelayout::cutIntoPages(rowHeights(widths, format.cellPadding(), spacing), headingRows, cut);

    fillPages(format, pages, headingRows, columnCount);
    m_rows.clear();
    m_rows.squeeze();
    m_pageBreakPending = false;
}

QList<qreal> PrintDocument::rowHeights(const QList<tablelayout::ColumnWidth>& widths, qreal padding,
                                       qreal spacing) const
{
    QFont boldFont = m_font;
    boldFont.setBold(true);
    const QFontMetricsF plainMetrics(m_font);
    const QFontMetricsF boldMetrics(boldFont);
    const int columnCount = int(widths.size());
    QList<qreal> heights;
    heights.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const bool isBold = m_boldRows.contains(r);
        const QFontMetricsF& metrics = isBold ? boldMetrics : plainMetrics;
        qreal height = std::ceil(metrics.height());
        const QStringList& row = m_rows.at(r);
        for (int c = 0; c < columnCount && c < row.size(); ++c) {
            if (row.at(c).isEmpty())
                continue;
            // The layout rounds the columns to whole pixels; measuring a pixel narrower never
            // finds a line fewer than it does.
            const qreal width = qMax<qreal>(1, std::floor(widths.at(c).pixels - 2 * padding) - 1);
            if (metrics.horizontalAdvance(row.at(c)) <= width && !row.at(c).contains(QLatin1Char('\n')))
                continue;
            height = qMax(height, wrappedTextHeight(row.at(c), isBold ? boldFont : m_font, width));
        }
        heights.append(height + 2 * padding + spacing);
    }
    return heights;
}

void PrintDocument::fillPages(const QTextTableFormat& format, const QList<QList<int>>& pages, int headingRows,
                              int columnCount)
{
    // One format object for all body cells and one for the heading: the body text takes the
    // document's default font, so its cells carry no character format of their own and the layout
    // finds each cell's format without copying a font's worth of properties.
    if (!m_hasContent)
        m_document->setDefaultFont(m_font);
    CellFormats formats;
    if (m_document->defaultFont() != m_font)
        formats.plain.setFont(m_font);
    formats.bold = formats.plain;
    formats.bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < columnCount; ++c) {
        QTextBlockFormat blockFormat;
        if (c < m_columns.size() && m_columns.at(c).alignment != Qt::AlignLeft)
            blockFormat.setAlignment(m_columns.at(c).alignment);
        formats.alignedBlocks.append(blockFormat);
    }

    // The paragraph the layout keeps after each table takes no room, so that a table filling its
    // page to the bottom does not push an empty line onto a page of its own.
    QTextBlockFormat gap;
    gap.setLineHeight(0, QTextBlockFormat::FixedHeight);
    QTextCharFormat gapText;
    gapText.setFontPointSize(0.75);

    for (int p = 0; p < pages.size(); ++p) {
        QList<int> rows;
        for (int r = 0; r < headingRows; ++r)
            rows.append(r);
        rows.append(pages.at(p));
        // Each page's table starts a section of its own: many small documents lay out far faster
        // than one long one.
        if (m_hasContent && (p > 0 || m_pageBreakPending))
            startSection();
        QTextCursor cursor = endCursor();
        if (m_hasContent)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextTable* table = cursor.insertTable(int(rows.size()), columnCount, format);
        m_sections.back().ruledTables.append(table);
        fillCells(*table, m_rows, rows, m_boldRows, formats);
        cursor = endCursor();
        cursor.setBlockFormat(gap);
        cursor.setBlockCharFormat(gapText);
        m_hasContent = true;
        m_anyContent = true;
    }
}

int PrintDocument::pageWidthTwips() const
{
    return twipsOf(m_layout.fullRect(QPageLayout::Millimeter).width());
}

int PrintDocument::leftMarginTwips() const
{
    return twipsOf(m_layout.margins(QPageLayout::Millimeter).left());
}

int PrintDocument::rightMarginTwips() const
{
    return twipsOf(m_layout.margins(QPageLayout::Millimeter).right());
}

bool PrintDocument::isEmpty() const
{
    return !m_anyContent || (m_sections.size() == 1 && !m_streamed && m_sections.front().document->isEmpty());
}

QString PrintDocument::toPlainText() const
{
    QStringList texts;
    for (const Section& section : m_sections)
        texts.append(section.document->toPlainText());
    return texts.join(QLatin1Char('\n'));
}

int PrintDocument::pageCount() const
{
    if (m_complete)
        return m_finishedPages;
    return m_finishedPages + m_document->pageCount();
}

std::pair<const PrintDocument::Section*, int> PrintDocument::sectionOfPage(int page) const
{
    if (!m_complete || m_streamed || page < 0 || page >= m_finishedPages)
        return {nullptr, 0};
    const auto next = std::upper_bound(m_firstPages.begin(), m_firstPages.end(), page);
    const auto index = size_t(next - m_firstPages.begin()) - 1;
    return {&m_sections.at(index), page - m_firstPages.at(index)};
}

QList<int> PrintDocument::pagesToPrint(int pageCount, const QPageRanges& ranges, bool lastFirst)
{
    QList<int> pages;
    for (int i = 0; i < pageCount; ++i) {
        if (ranges.isEmpty() || ranges.contains(i + 1))
            pages.append(i);
    }
    if (lastFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

bool PrintDocument::print(QPagedPaintDevice& device, common::ProgressReporter* progress, bool* stopped) const
{
    return print(device, pagesToPrint(pageCount(), device.pageRanges(), false), progress, stopped);
}

bool PrintDocument::print(QPagedPaintDevice& device, const QList<int>& pages, common::ProgressReporter* progress,
                          bool* stopped) const
{
    if (stopped)
        *stopped = false;
    if (!m_complete || m_streamed || pages.isEmpty())
        return false;
    // The pages were laid out for this layout; the device prints them at its own resolution. The
    // device keeps its own layout for the next document.
    keepPageBuffers();
    const QPageLayout deviceLayout = device.pageLayout();
    device.setPageLayout(m_layout);
    bool painted = false;
    {
        QPainter painter;
        if (painter.begin(&device)) {
            painted = true;
            const int count = pageCount();
            bool firstPage = true;
            for (int page : pages) {
                if (page < 0 || page >= count)
                    continue;
                if (progress && progress->reportProgress(printingPageLine(page + 1, count))) {
                    if (stopped)
                        *stopped = true;
                    break;
                }
                if (!firstPage && !device.newPage()) {
                    painted = false;
                    break;
                }
                firstPage = false;
                // A document page fills the device's printable area.
                drawPage(painter, page, QRectF(0, 0, device.width(), device.height()));
            }
            painter.end();
        }
    }
    device.setPageLayout(deviceLayout);
    return painted;
}

void PrintDocument::drawPage(QPainter& painter, int page, const QRectF& target) const
{
    const auto [section, pageInSection] = sectionOfPage(page);
    if (section)
        drawSectionPage(painter, *section, pageInSection, target, RunPage{page + 1, pageCount()});
}

void PrintDocument::drawSectionPage(QPainter& painter, const Section& section, int page, const QRectF& target,
                                    RunPage runPage) const
{
    const QTextDocument& document = *section.document;
    const QSizeF size = document.pageSize();
    // Pages of the layout with nothing on them are left out.
    const int layoutPage = section.layoutPages.value(page, page);
    const QRectF view(0, layoutPage * size.height(), size.width(), size.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    drawRunningLines(painter, section, page, size, runPage);
    painter.translate(0, -view.top());
    painter.setClipRect(view, Qt::IntersectClip);
    drawRules(painter, section.rules, view);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout draws every block and line that touches the clip, and the first line of the next
    // page starts exactly at this page's foot: a clip a little inside the page keeps it (and its
    // text in a PDF) off this page.
    context.clip = view.adjusted(0, pageEdgeInset, 0, -pageEdgeInset);
    // Black text on white paper, whatever the system's palette says.
    context.palette.setColor(QPalette::Text, Qt::black);
    // A paragraph that runs on from the page before: the layout would draw it from the last line
    // it has on that page, out of sight here but present in a PDF's text, where search, copy and
    // screen readers find it twice. Its lines of this page are drawn one by one, and the layout
    // starts below it.
    const QTextBlock runOn = blockRunningOnto(document, view.top());
    if (runOn.isValid()) {
        const QTextLayout* text = runOn.layout();
        const QPointF origin = text->position();
        painter.setPen(Qt::black);
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const qreal top = origin.y() + line.y();
            if (top >= view.top() - pageEdgeInset && top < view.bottom() - pageEdgeInset)
                line.draw(&painter, origin);
        }
        context.clip.setTop(qMax(context.clip.top(), origin.y() + text->boundingRect().bottom() + pageEdgeInset));
    }
    if (context.clip.height() > 0)
        layout->draw(&painter, context);
    painter.restore();
}

void PrintDocument::drawRunningLines(QPainter& painter, const Section& section, int page, const QSizeF& size,
                                     RunPage runPage) const
{
    if (!m_runningLines)
        return;
    // Small print in the margins, clear of the text: the foot lines from 5 mm below the printable
    // area, the continuation line ending 5 mm above it (the margins are at least 15 mm).
    constexpr qreal pixelsPerMm = 96 / 25.4;
    const qreal gap = 3 * pixelsPerMm;
    painter.save();
    painter.setPen(Qt::black);

    QString place = runPage.count > 0 ? QStringLiteral("page %1 of %2").arg(runPage.number).arg(runPage.count)
                                      : QStringLiteral("page %1").arg(runPage.number);
    if (m_databaseDate.isValid())
        place += QStringLiteral("   Database date %1").arg(common::formatDisplayDate(m_databaseDate));
    const QFontMetricsF metrics(smallPrintFont(7));
    qreal footTop = size.height() + 5 * pixelsPerMm;
    if (!section.caption.isEmpty()) {
        // The caption and the page side by side where both fit at full size; else the caption has
        // the whole width and the page goes below it.
        const qreal besideWidth = size.width() - metrics.horizontalAdvance(place) - gap;
        const bool beside = metrics.horizontalAdvance(section.caption) <= besideWidth;
        const auto caption = smallPrint(section.caption, beside ? besideWidth : size.width(), Qt::AlignLeft);
        caption->draw(&painter, QPointF(0, footTop));
        if (!beside)
            footTop += smallPrintHeight(*caption);
    }
    smallPrint(place, size.width(), Qt::AlignRight)->draw(&painter, QPointF(0, footTop));

    if (section.continued && page > 0 && !section.caption.isEmpty()) {
        const auto continued = smallPrint(section.caption + QStringLiteral(", continued"), size.width(), Qt::AlignLeft);
        continued->draw(&painter, QPointF(0, -5 * pixelsPerMm - smallPrintHeight(*continued)));
    }
    painter.restore();
}

bool PrintDocument::writePdf(const QString& fileName, QString* error) const
{
    if (!m_complete) {
        if (error)
            *error = QStringLiteral("there is no complete document to write");
        return false;
    }
    common::PdfFile file(fileName);
    if (!file.isOpen()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    if (!m_title.isEmpty())
        file.writer().setTitle(m_title);
    if (!print(file.writer())) {
        file.cancel();
        if (error)
            *error = QStringLiteral("the document could not be rendered");
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    return true;
}

} // namespace print
