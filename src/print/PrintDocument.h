#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include "print/TableRules.h"

#include <memory>
#include <utility>
#include <vector>

namespace common {
class ProgressReporter;
}
class QPageRanges;
class QPagedPaintDevice;
class QPainter;
class QRectF;
class QTextCursor;
class QTextTable;
class QTextTableFormat;

namespace db {
class Deadline;
}

namespace print {

namespace tablelayout {
struct ColumnWidth;
}

// The one document of a print run, built by the printouts and then previewed, printed or written
// to a PDF file. It offers exactly the operations the printouts need: a document that is started,
// filled with tables or card documents, ended (or discarded) and then rendered page by page.
// Positions and widths are in twips (1/1440 inch); the document is laid out at 15 twips per pixel.
//
// Inside, the run is a sequence of sections, each a text document laid out on its own: content
// that starts on a new page after other content (the next card of a card printout) starts a new
// section. Laying out thousands of small documents costs a fraction of one large one, and a
// finished section is never laid out again.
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
    // The same for a card the caller has no further use for: where it starts a section of its own
    // it becomes that section as it is, without a copy.
    void appendDocument(std::unique_ptr<QTextDocument> card);
    // Lays out what the document holds so far on its pages, paragraph by paragraph, and gives up
    // when `deadline` passes: false then. Nothing is laid out twice for it; a card's time limit
    // thus covers its layout as well as its composing.
    [[nodiscard]] bool layOutWithin(const db::Deadline& deadline);

    // What the pages of the content added from now on are about ("Substance list", a card's
    // substance and UN number). With `continued`, the pages of a section after its first say so.
    void setCaption(const QString& caption, bool continued);
    // The running lines of a loose sheet, off unless asked for: every page then carries a small line
    // in its bottom margin (the caption of its content, "page N of M" of the run, the database
    // date), and a continued section's later pages a line above the text ("ACETONE (UN 1090),
    // continued"). They are drawn with the page, never added to the content.
    void setRunningLines(bool on, const QDate& databaseDate);
    bool runningLines() const { return m_runningLines; }
    // The title of the document (the PDF file's title).
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }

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
    int leftMarginTwips() const;
    int rightMarginTwips() const;

    bool isStarted() const { return m_started; }
    bool isComplete() const { return m_complete; }
    // True while nothing was added since the document was started.
    bool isEmpty() const;
    // The sections so far (at least one, empty when nothing was added), in page order.
    int sectionCount() const { return int(m_sections.size()); }
    const QTextDocument& section(int index) const { return *m_sections.at(size_t(index)).document; }
    // The first section: for a run of tables (the list printout) the whole document.
    const QTextDocument& document() const { return section(0); }
    // The text of all sections, one after the other.
    QString toPlainText() const;
    int pageCount() const;

    // Renders the complete document on `device`, one page per page of the layout, with the ruled
    // lines of the tables: the pages `pages` (from 0) in that order. False when there is no complete
    // document, no page to print or the device cannot be painted on. With `progress`, each page is
    // announced ("Now printing Page n of m") before it is drawn; when the progress answers stop, the
    // printout ends after the pages already drawn and `stopped` is set.
    [[nodiscard]] bool print(QPagedPaintDevice& device, const QList<int>& pages,
                             common::ProgressReporter* progress = nullptr, bool* stopped = nullptr) const;
    // The same for the pages of the device's page ranges (all when it has none), first to last.
    [[nodiscard]] bool print(QPagedPaintDevice& device, common::ProgressReporter* progress = nullptr,
                             bool* stopped = nullptr) const;
    // The pages (from 0) of a document of `pageCount` pages that `ranges` (numbered from 1; all pages
    // when empty) name, in print order: last first when `lastFirst`. Numbers beyond the document
    // name no page.
    static QList<int> pagesToPrint(int pageCount, const QPageRanges& ranges, bool lastFirst);
    // Draws page `page` (from 0) of the complete document into `target`, the printable area of the
    // paper in the painter's coordinates, scaled to fill it. Nothing is drawn for a page that does
    // not exist. The preview draws the pages it shows with it.
    void drawPage(QPainter& painter, int page, const QRectF& target) const;
    // Writes the complete document to a PDF file, titled with title().
    [[nodiscard]] bool writePdf(const QString& fileName, QString* error = nullptr) const;

    // With a device, the next document is not kept: the pages of each section go to `device` as
    // soon as the section is finished, and the section is dropped, so that a run of thousands of
    // cards holds one at a time. The device is painted on from the first page to endDocument()
    // (or discardDocument(), which leaves what was drawn so far); such a document cannot be
    // previewed or printed again. Without a device (nullptr), documents are kept as usual.
    void setStreamDevice(QPagedPaintDevice* device);
    // The streamed pages could not all be drawn: the device could not be painted on or refused a
    // new page.
    bool streamFailed() const { return m_streamFailed; }
    // With `on`, the next document is only counted: each section is laid out, its pages counted and
    // the section dropped, without a device. pageCount() then tells how many pages the run will
    // have, as a streamed run needs for its running lines.
    void setCountOnly(bool on) { m_countOnly = on; }
    // The number of pages the streamed run will have, counted beforehand, for "page N of M".
    void setRunPageCount(int pages) { m_runPages = pages; }

private:
    struct Column {
        int widthTwips = 0;
        Qt::Alignment alignment;
    };

    struct Section {
        std::unique_ptr<QTextDocument> document;
        // The tables made by endTable(), whose ruled lines drawPage() draws.
        QList<QPointer<QTextTable>> ruledTables;
        // Where their ruled lines lie, found once the section is finished.
        QList<RuledTable> rules;
        int pages = 0;          // once finished: the pages with something on them
        QList<int> layoutPages; // which pages of its layout these are
        QString caption;
        bool continued = false; // its later pages say that they continue the caption
    };
    // Where a page lies in the run, for its running lines.
    struct RunPage {
        int number = 0; // from 1
        int count = 0;
    };

    void resetDocument();
    // Gives a new section its page size and margins; it becomes the one being built.
    void addSection(std::unique_ptr<QTextDocument> document);
    // Settles the section being built: headings kept with their text, pages counted, lines found;
    // when streaming, its pages are drawn and it is dropped.
    void finishSection();
    // Finishes the section being built and starts an empty one after it, on a new page.
    void startSection();
    void streamSection(Section& section);
    void drawSectionPage(QPainter& painter, const Section& section, int page, const QRectF& target,
                         RunPage runPage) const;
    void drawRunningLines(QPainter& painter, const Section& section, int page, const QSizeF& size,
                          RunPage runPage) const;
    void endStream();
    // The section holding page `page` of the run and the page's number within it.
    std::pair<const Section*, int> sectionOfPage(int page) const;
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

    std::vector<Section> m_sections;
    // The page each finished section starts on.
    std::vector<int> m_firstPages;
    int m_finishedPages = 0;
    // The document of the section being built (the last one).
    QTextDocument* m_document = nullptr;
    QPageLayout m_layout;
    QFont m_font;
    QString m_title;
    QString m_caption;
    bool m_captionContinued = false;
    bool m_runningLines = false;
    QDate m_databaseDate;
    QChar m_cellSeparator = QLatin1Char('|');
    QChar m_rowTerminator = QLatin1Char('~');
    int m_cellSpacingTwips = 0;
    bool m_started = false;
    bool m_complete = false;
    bool m_pageBreakPending = false;
    bool m_hasContent = false; // in the section being built
    bool m_anyContent = false; // in any section since the start

    QPagedPaintDevice* m_streamDevice = nullptr;
    std::unique_ptr<QPainter> m_streamPainter;
    QPageLayout m_streamDeviceLayout; // the device's own, given back at the end
    bool m_streamFailed = false;
    bool m_streamed = false; // pages of this document went to the stream device (or were counted only)
    bool m_countOnly = false;
    int m_runPages = 0;

    bool m_inTable = false;
    QList<Column> m_columns;
    QList<QStringList> m_rows;
    int m_headingRows = 0;   // rows at the top to repeat on every page
    QList<int> m_boldRows;
};

// Room between a table cell's ruled lines and its text, in pixels.
constexpr qreal cellPaddingPixels = 3;

} // namespace print
