#pragma once

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include "print/TableRules.h"

#include <memory>

class ProgressReporter;
class QPagedPaintDevice;
class QPainter;
class QRectF;
class QTextCursor;
class QTextTable;
class QTextTableFormat;

namespace print {

namespace tablelayout {
struct ColumnWidth;
}

// The one document of a print run, built by the printouts and then previewed, printed or written
// to a PDF file. It offers exactly the operations the printouts need: a document that is started,
// filled with tables or card documents, ended (or discarded) and then rendered page by page.
// Positions and widths are in twips (1/1440 inch); the document is laid out at 15 twips per pixel.
class PrintDocument
{
public:
    // Pages start as A4 portrait with the default margins.
    PrintDocument();
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // The paper, orientation and margins the pages are laid out for (the printer's page layout).
    void setPageLayout(const QPageLayout& layout);
    QPageLayout pageLayout() const { return m_layout; }

    // A new, empty document replaces the previous one.
    void startDocument();
    // The document is complete and can be previewed, printed or saved.
    void endDocument();
    // The document being built is thrown away.
    void discardDocument();
    // Following content starts on a fresh page.
    void newPage();
    // Appends a card document at the current position with its own formats; it flows over as many
    // pages as it needs.
    void appendDocument(const QTextDocument& card);

    // Font of the text and tables that follow.
    void setFontName(const QString& name);
    void setFontSize(double points);

    // Table texts are split into cells by the first character and into rows by the second.
    void setTableSeparators(const QString& separators);
    // The one table-wide setting the list printout clears before its table starts: the spacing
    // between cells, in twips. At 0 the cell borders collapse into single ruled lines.
    void setTableCellSpacing(int twips);
    void beginTable();
    // Adds rows to the table being built. `layout` (only on the first call) gives one column per
    // cell: an optional alignment mark ('<' left, '^' centre, '>' right) and the width in twips.
    // `heading` is the heading row; `body` holds further rows. With `append` false the table is
    // started over with these rows.
    void addTable(const QString& layout, const QString& heading, const QString& body, bool append);
    // Appends one row given cell by cell, for texts that hold a separator character themselves.
    void addTableRow(const QStringList& cells);
    // The one row setting the list printout uses: a heading row is set in bold and, when it is one
    // of the first rows, repeated at the top of every page the table runs over.
    void setRowIsHeading(int row, bool heading);
    // Lays the rows out as one table over as many pages as it needs.
    void endTable();

    // The current page setup, in twips.
    int pageWidthTwips() const;
    int pageHeightTwips() const;
    int leftMarginTwips() const;
    int rightMarginTwips() const;

    bool isStarted() const { return m_started; }
    bool isComplete() const { return m_complete; }
    // The content so far (or the complete document); empty when none was started.
    const QTextDocument& document() const { return *m_document; }
    int pageCount() const;

    // Renders the complete document on `device`, one page per page of the layout, with the ruled
    // lines of the tables; only the pages of the device's page ranges when it has any. False when
    // there is no complete document or the device cannot be painted on. With `progress`, each page
    // is announced ("Now printing Page n of m") before it is drawn; when the progress answers stop,
    // the printout ends after the pages already drawn and `stopped` is set.
    [[nodiscard]] bool print(QPagedPaintDevice& device, ProgressReporter* progress = nullptr,
                             bool* stopped = nullptr) const;
    // Draws page `page` (from 0) of the complete document into `target`, the printable area of the
    // paper in the painter's coordinates, scaled to fill it. Nothing is drawn for a page that does
    // not exist. The preview draws the pages it shows with it.
    void drawPage(QPainter& painter, int page, const QRectF& target) const;
    // Writes the complete document to a PDF file.
    [[nodiscard]] bool writePdf(const QString& fileName, QString* error = nullptr) const;

private:
    struct Column {
        int widthTwips = 0;
        Qt::Alignment alignment;
    };

    void resetDocument();
    // Moves each heading that would end a page, without at least two lines of the text after it,
    // to the top of the next page.
    void keepHeadingsWithText();
    // The height each row of the table being built will take, for columns of `widths`.
    QList<qreal> rowHeights(const QList<tablelayout::ColumnWidth>& widths, qreal padding, qreal spacing) const;
    // Writes the rows into one table of `format` per page of `pages`, each starting with the
    // heading rows.
    void fillPages(const QTextTableFormat& format, const QList<QList<int>>& pages, int headingRows, int columnCount);
    void applyPageSize();
    QTextCursor endCursor() const;
    QStringList splitCells(const QString& row) const;
    void addRows(const QString& text);

    std::unique_ptr<QTextDocument> m_document;
    QPageLayout m_layout;
    QFont m_font;
    QChar m_cellSeparator = QLatin1Char('|');
    QChar m_rowTerminator = QLatin1Char('~');
    int m_cellSpacingTwips = 0;
    bool m_started = false;
    bool m_complete = false;
    bool m_pageBreakPending = false;
    bool m_hasContent = false;

    bool m_inTable = false;
    QList<Column> m_columns;
    QList<QStringList> m_rows;
    int m_headingRows = 0;   // rows at the top to repeat on every page
    QList<int> m_boldRows;
    // The tables made by endTable(), whose ruled lines print() draws.
    QList<QPointer<QTextTable>> m_ruledTables;
    // Where the ruled lines of those tables lie, found once the document is complete.
    QList<RuledTable> m_rules;
};

// Room between a table cell's ruled lines and its text, in pixels.
constexpr qreal cellPaddingPixels = 3;

} // namespace print
