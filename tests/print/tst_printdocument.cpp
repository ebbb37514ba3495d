/*
 * Builds documents through PrintDocument and checks them in two ways: by the structure of the
 * resulting QTextDocument, and by the text that the poppler tools read back from a PDF. A document
 * is started, filled with tables or cards and ended, in that order; newPage goes between cards.
 * The PDF is either written afterwards with writePdf or streamed while the document is built, in
 * which case the device is set before the start and the pages cannot be written again. Both ways
 * are held to the same expectations.
 */
#include "print/PrintDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using print::PrintDocument;

namespace {

// Looks only at frames directly under the root frame and returns null when none is a table, which
// callers check first. The document owns the table, so the pointer must not outlive it.
QTextTable* firstTable(const QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

QString cellText(QTextTable* table, int row, int column)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    // The selection runs from the first to the last position of the cell. In an empty cell the two
    // are equal and the text is empty.
    cursor.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// A card of `lines` paragraphs.
void fillCard(QTextDocument& card, const QString& title, int lines)
{
    QTextCursor cursor(&card);
    cursor.insertText(title);
    for (int i = 1; i < lines; ++i) {
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("%1 line %2").arg(title).arg(i));
    }
}

// Gives an empty string when the program is not installed; the PDF tests then skip themselves.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// The text lines of each page of `pdf`, as pdftotext reads them.
QList<QStringList> pdfPageLines(const QString& pdf)
{
    QProcess text;
    text.start(tool(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    text.waitForFinished();
    QList<QStringList> pages;
    // pdftotext ends each page with a form feed, so the last piece of the split is empty and is
    // dropped. A blank page is dropped too, which makes the list shorter than the document's page
    // count and so shows up in the comparison.
    for (const QString& page : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}

// A PDF file that a document is streamed to page by page as it is built.
struct PdfTarget {
    explicit PdfTarget(const QString& path) : file(path), writer(&file) {}
    bool streamFrom(PrintDocument& document)
    {
        // The file has to be open before the document gets the writer, since pages are written
        // while the document is being built.
        if (!file.open(QIODevice::WriteOnly))
            return false;
        document.setStreamDevice(&writer);
        return true;
    }
    QFile file;
    QPdfWriter writer;
};

} // namespace

class TestPrintDocument : public QObject
{
    Q_OBJECT

private slots:
    void tableFromSeparatorTexts();
    void headingRowRepeatsAndTableFitsTheLine();
    void pageMeasuresFollowTheLayout();
    void cardsStartOnPagesOfTheirOwn();
    void longCardFlowsOn();
    void discardLeavesNoDocument();
    void pdfHasPagesAndText_data();
    void pdfHasPagesAndText();
    void eachLineIsPrintedOnOnePageOnly_data();
    void eachLineIsPrintedOnOnePageOnly();
    void headingKeepsItsFirstTwoLines_data();
    void headingKeepsItsFirstTwoLines();
};

void TestPrintDocument::tableFromSeparatorTexts()
{
    PrintDocument doc;
    doc.startDocument();
    // The first character parts the cells, the second ends a row.
    doc.setTableSeparators(QStringLiteral("|~"));
    doc.beginTable();
    // In the format text each column has an optional alignment mark and a width in twips: ^
    // centres and > aligns right. The first call lays down the columns and the heading; the calls
    // with true as the last argument leave format and heading empty and add their rows to the same
    // table.
    doc.addTable(QStringLiteral("<1000|^800|>700|3000~"), QStringLiteral("A|B|C|D~"), QString(), false);
    doc.setRowIsHeading(0, true);
    doc.addTable(QString(), QString(), QStringLiteral("1|2|3|4~5||7|~"), true);
    doc.addTable(QString(), QString(), QStringLiteral("x|y~"), true); // short row: the rest stays empty
    doc.endTable();
    doc.endDocument();

    QTextTable* table = firstTable(doc.document());
    QVERIFY(table);
    // One heading row, two rows from "1|2|3|4~5||7|~" and the short row make four.
    QCOMPARE(table->rows(), 4);
    QCOMPARE(table->columns(), 4);
    QCOMPARE(cellText(table, 0, 3), QStringLiteral("D"));
    QCOMPARE(cellText(table, 1, 0), QStringLiteral("1"));
    QCOMPARE(cellText(table, 2, 1), QString());
    // The empty text between two separators still takes its column, so 7 stays in the third.
    QCOMPARE(cellText(table, 2, 2), QStringLiteral("7"));
    QCOMPARE(cellText(table, 3, 1), QStringLiteral("y"));
    QCOMPARE(cellText(table, 3, 2), QString());

    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 4);
    QCOMPARE(widths.at(0).type(), QTextLength::FixedLength);
    // With 1440 twips and 96 pixels to the inch a pixel is 15 twips, so 1000 twips are about 66.7
    // pixels.
    QCOMPARE(widths.at(0).rawValue(), 1000.0 / 15);
    QCOMPARE(widths.at(1).rawValue(), 800.0 / 15);
    // The last column keeps its full 3000 twips here, as the table is much narrower than the line.
    QCOMPARE(widths.at(3).rawValue(), 3000.0 / 15);
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(table->cellAt(1, 2).firstCursorPosition().blockFormat().alignment(), Qt::AlignRight);

    // The heading row is bold, the body is not.
    QTextCursor heading = table->cellAt(0, 0).firstCursorPosition();
    // charFormat() describes the character before the cursor, so the cursor has to step over the
    // first letter of the cell before its weight is read.
    heading.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(heading.charFormat().fontWeight(), int(QFont::Bold));
    QTextCursor body = table->cellAt(1, 0).firstCursorPosition();
    body.movePosition(QTextCursor::NextCharacter);
    QVERIFY(body.charFormat().fontWeight() != int(QFont::Bold));

    // A cell text holding a separator goes in whole.
    PrintDocument other;
    other.startDocument();
    other.beginTable();
    other.addTable(QStringLiteral("<1000|2000~"), QStringLiteral("A|B~"), QString(), false);
    // addTableRow takes the cells as a list, so nothing is split. The same texts given to addTable
    // would come apart at | and ~.
    other.addTableRow({QStringLiteral("1|2"), QStringLiteral("a~b")});
    other.endTable();
    other.endDocument();
    QTextTable* t2 = firstTable(other.document());
    QVERIFY(t2);
    QCOMPARE(t2->rows(), 2);
    QCOMPARE(cellText(t2, 1, 0), QStringLiteral("1|2"));
    QCOMPARE(cellText(t2, 1, 1), QStringLiteral("a~b"));
}

void TestPrintDocument::headingRowRepeatsAndTableFitsTheLine()
{
    PrintDocument doc;
    doc.startDocument();
    doc.setTableCellSpacing(0);
    doc.beginTable();
    // The second column takes what the first leaves, so the two fill the printable width exactly.
    // With A4 and margins of 850 twips that is 11906 - 1700 - 1000 = 9206.
    const int rest = doc.pageWidthTwips() - doc.leftMarginTwips() - doc.rightMarginTwips() - 1000;
    doc.addTable(QStringLiteral("<1000|%1~").arg(rest), QStringLiteral("No.|Name~"), QString(), false);
    // The heading is marked by its row index, after the call that put the row in the table.
    doc.setRowIsHeading(0, true);
    QString body;
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral("%1|Name %1~").arg(i);
    doc.addTable(QString(), QString(), body, true);
    doc.endTable();
    doc.endDocument();

    QTextTable* table = firstTable(doc.document());
    QVERIFY(table);
    // Qt repeats as many rows at the top of each page as the header row count says.
    QCOMPARE(table->format().headerRowCount(), 1);
    QCOMPARE(table->format().cellSpacing(), 0.0);
    QVERIFY(doc.pageCount() > 1);
    // The ruled lines come out of the last column, so the table stays inside the printable width.
    const qreal tableWidth = doc.document().documentLayout()->frameBoundingRect(table).width();
    const qreal lineWidth = doc.document().pageSize().width();
    QVERIFY2(tableWidth <= lineWidth + 0.01, qPrintable(QStringLiteral("%1 > %2").arg(tableWidth).arg(lineWidth)));
    // The lower limit matters as well: without it a table that had shrunk far below the line width
    // would pass. The 0.01 above only allows for rounding.
    QVERIFY(tableWidth > lineWidth - 10);
}

void TestPrintDocument::pageMeasuresFollowTheLayout()
{
    PrintDocument doc;
    const QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 72, 36),
                               QPageLayout::Point);
    doc.setPageLayout(portrait);
    // A point is 20 twips: 595.28 x 20 = 11905.6, rounded to 11906. The margins of 36 and 72
    // points come to 720 and 1440 in the same way.
    QCOMPARE(doc.pageWidthTwips(), 11906); // 595.28 pt
    QCOMPARE(doc.leftMarginTwips(), 720);
    QCOMPARE(doc.rightMarginTwips(), 1440);
    QPageLayout landscape = portrait;
    landscape.setOrientation(QPageLayout::Landscape);
    doc.setPageLayout(landscape);
    QCOMPARE(doc.pageWidthTwips(), 16838); // 841.89 pt
    // Turning the paper changes the page width but not the left margin.
    QCOMPARE(doc.leftMarginTwips(), 720);
}

void TestPrintDocument::cardsStartOnPagesOfTheirOwn()
{
    PrintDocument doc;
    doc.startDocument();
    for (int i = 1; i <= 3; ++i) {
        QTextDocument card;
        fillCard(card, QStringLiteral("Card%1").arg(i), 3);
        // The first paragraph's own tab stop and indent, as a card's "Substance" line has.
        QTextBlockFormat firstLine;
        firstLine.setTabPositions({QTextOption::Tab(100, QTextOption::LeftTab)});
        firstLine.setLeftMargin(7);
        // A new cursor stands at the start of the card, so only the first paragraph gets the
        // format. The other paragraphs keep theirs.
        QTextCursor(&card).setBlockFormat(firstLine);
        // The break goes between cards, not before the first, so three cards give three pages.
        if (i > 1)
            doc.newPage();
        doc.appendDocument(card);
    }
    doc.endDocument();
    QCOMPARE(doc.pageCount(), 3);

    // Each card is laid out on its own, from the top of a page, and keeps its first paragraph's
    // own format.
    QCOMPARE(doc.sectionCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QTextDocument& section = doc.section(i);
        const QTextBlock first = section.begin();
        QCOMPARE(first.text(), QStringLiteral("Card%1").arg(i + 1));
        QCOMPARE(first.blockFormat().tabPositions().size(), 1);
        QCOMPARE(first.blockFormat().leftMargin(), 7.0);
        QCOMPARE(section.pageCount(), 1);
    }
}

void TestPrintDocument::longCardFlowsOn()
{
    PrintDocument doc;
    doc.startDocument();
    QTextDocument longCard;
    fillCard(longCard, QStringLiteral("Long"), 200);
    doc.appendDocument(longCard);
    // The page count is already up to date while the document is still being built, which lets the
    // test compare it with the final one.
    const int afterLong = doc.pageCount();
    QVERIFY(afterLong > 1);
    QTextDocument shortCard;
    fillCard(shortCard, QStringLiteral("Short"), 2);
    doc.newPage();
    doc.appendDocument(shortCard);
    doc.endDocument();
    // The next card still starts on a fresh page of its own.
    QCOMPARE(doc.pageCount(), afterLong + 1);
    // With 200 paragraphs the last is number 199, so finding it shows that the card was kept to
    // its end.
    QVERIFY(doc.toPlainText().contains(QStringLiteral("Long line 199")));
}

void TestPrintDocument::discardLeavesNoDocument()
{
    PrintDocument doc;
    doc.startDocument();
    QTextDocument card;
    fillCard(card, QStringLiteral("Gone"), 2);
    doc.appendDocument(card);
    // Discarding takes the place of endDocument: the document counts as neither started nor
    // complete and holds no text.
    doc.discardDocument();
    QVERIFY(!doc.isStarted());
    QVERIFY(!doc.isComplete());
    QVERIFY(doc.document().isEmpty());
    QTemporaryDir dir;
    // writePdf must refuse, and must not leave an empty file behind either.
    QVERIFY(!doc.writePdf(dir.filePath(QStringLiteral("x.pdf"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

void TestPrintDocument::pdfHasPagesAndText_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::newRow("kept, then written") << false;
    QTest::newRow("streamed page by page") << true;
}

void TestPrintDocument::pdfHasPagesAndText()
{
    if (tool(QStringLiteral("pdftotext")).isEmpty() || tool(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
    QFETCH(bool, streamed);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // The target is declared before the document and so is destroyed after it. The document holds
    // a pointer to the writer inside, which must stay valid as long as the document may use it.
    PdfTarget target(pdf);
    PrintDocument doc;
    if (streamed)
        QVERIFY(target.streamFrom(doc));
    doc.startDocument();
    doc.beginTable();
    doc.addTable(QStringLiteral("<1000|5000~"), QStringLiteral("Head1|Head2~"), QString(), false);
    doc.setRowIsHeading(0, true);
    QString body;
    // Names of one to several lines, so that pages end on rows of every height: no page may be
    // left blank by a table that the layout could not fit where the page cut put it.
    for (int i = 0; i < 400; ++i) {
        QString name = QStringLiteral("Row text %1").arg(i);
        // The remainder runs from 0 to 12, so six less is at most 6, and 7 of 13 rows add nothing.
        // Row 1 gives 7 - 6 = 1 addition and row 11 gives 12 - 6 = 6. As 7 and 13 share no factor,
        // any 13 rows in sequence go through all the lengths.
        for (int k = 0; k < (i * 7) % 13 - 6; ++k)
            name += QStringLiteral(" SUBSTANCE, STABILIZED");
        body += QStringLiteral("R%1|%2~").arg(i, 3, 10, QLatin1Char('0')).arg(name);
    }
    doc.addTable(QString(), QString(), body, true);
    doc.endTable();
    doc.endDocument();
    const int pages = doc.pageCount();
    QVERIFY(pages > 1);

    if (streamed) {
        // Closing the file puts its buffered bytes on disk before pdfinfo opens it. This has to
        // wait until endDocument has finished the PDF.
        target.file.close();
        QVERIFY(!doc.streamFailed());
    } else {
        QString error;
        QVERIFY2(doc.writePdf(pdf, &error), qPrintable(error));
    }

    QProcess info;
    info.start(tool(QStringLiteral("pdfinfo")), {pdf});
    QVERIFY(info.waitForFinished());
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    // The word boundary keeps a count of 12 from matching 120.
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))), qPrintable(infoText));

    QProcess text;
    text.start(tool(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    const QStringList pageTexts = all.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // A page without text would be missing from this list, so equal counts also mean that no page
    // is blank.
    QCOMPARE(pageTexts.size(), pages);
    // The heading row is repeated at the top of every page; no page number is added.
    for (const QString& page : pageTexts)
        QVERIFY2(page.trimmed().startsWith(QLatin1String("Head1")), qPrintable(page.left(80)));
    QVERIFY(all.contains(QLatin1String("R000")));
    QVERIFY(all.contains(QLatin1String("Row text 399")));
}

void TestPrintDocument::eachLineIsPrintedOnOnePageOnly_data()
{
    QTest::addColumn<QList<int>>("cardLines");
    QTest::addColumn<bool>("streamed");
    QTest::newRow("short cards") << QList<int>{5, 3, 4} << false;
    QTest::newRow("a long card flows on") << QList<int>{150, 2} << false;
    // Pages written as each card is laid out, and the card dropped, come out the same.
    QTest::newRow("short cards, streamed") << QList<int>{5, 3, 4} << true;
    QTest::newRow("a long card flows on, streamed") << QList<int>{150, 2} << true;
}

void TestPrintDocument::eachLineIsPrintedOnOnePageOnly()
{
    if (tool(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(QList<int>, cardLines);
    QFETCH(bool, streamed);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    PdfTarget target(pdf);
    PrintDocument doc;
    if (streamed)
        QVERIFY(target.streamFrom(doc));
    doc.startDocument();
    QStringList expected;
    for (int i = 0; i < cardLines.size(); ++i) {
        QTextDocument card;
        card.setDocumentMargin(4);
        const QString title = QStringLiteral("Card%1").arg(i + 1);
        fillCard(card, title, cardLines.at(i));
        // The expected lines are read from the card itself. Its paragraphs are short enough to
        // stay on one line, so one paragraph answers to one line of the PDF text.
        expected.append(card.toPlainText().split(QLatin1Char('\n')));
        if (i > 0)
            doc.newPage();
        doc.appendDocument(card);
    }
    doc.endDocument();
    if (streamed) {
        target.file.close();
        QVERIFY(!doc.streamFailed());
        // What went to paper is gone: it cannot be printed a second time.
        QVERIFY(!doc.writePdf(dir.filePath(QStringLiteral("again.pdf"))));
    } else {
        QVERIFY(doc.writePdf(pdf));
    }

    // A line drawn at the edge of a page it does not belong to would show twice in the text.
    const QList<QStringList> pages = pdfPageLines(pdf);
    // pdfPageLines leaves out blank pages, so this fails on a blank page as well as on a missing
    // one.
    QCOMPARE(pages.size(), doc.pageCount());
    QStringList printed;
    for (const QStringList& page : pages)
        printed += page;
    // All pages are joined into one list and compared in order, which catches lines that are lost,
    // doubled or moved.
    QCOMPARE(printed, expected);
    // Every card starts at the top of a page.
    for (int i = 0, page = 0; i < cardLines.size(); ++i) {
        while (page < pages.size() && !pages.at(page).contains(QStringLiteral("Card%1").arg(i + 1)))
            ++page;
        QVERIFY(page < pages.size());
        QCOMPARE(pages.at(page).first(), QStringLiteral("Card%1").arg(i + 1));
    }
}

void TestPrintDocument::headingKeepsItsFirstTwoLines_data()
{
    QTest::addColumn<int>("linesAfter");
    QTest::newRow("one line after the heading") << 1;
    QTest::newRow("several lines after the heading") << 4;
}

void TestPrintDocument::headingKeepsItsFirstTwoLines()
{
    QFETCH(int, linesAfter);
    // Every length of text before the heading, so that it falls on each of the last lines of a page.
    const PrintDocument probe;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    // The same font is used for this estimate and for the card, so the two agree even where
    // another font stands in for the one named.
    const int linesPerPage = int(probe.document().pageSize().height() / QFontMetricsF(font).height()) + 2;
    // Nine lengths are tried around the estimate. If 60 lines fit by the font height,
    // `linesPerPage` is 62 and the loop runs from 56 to 64, "Top" included.
    for (int before = linesPerPage - 6; before <= linesPerPage + 2; ++before) {
        QTextDocument card;
        card.setDefaultFont(font);
        QTextCursor cursor(&card);
        cursor.insertText(QStringLiteral("Top"));
        for (int i = 1; i < before; ++i) {
            cursor.insertBlock();
            cursor.insertText(QStringLiteral("Text %1").arg(i));
        }
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("2\tHeading"), bold);
        for (int i = 1; i <= linesAfter; ++i) {
            cursor.insertBlock();
            // The plain format is passed explicitly, because the cursor would otherwise go on in
            // the bold of the heading.
            cursor.insertText(QStringLiteral("After %1").arg(i), QTextCharFormat());
        }
        PrintDocument doc;
        doc.startDocument();
        doc.appendDocument(card);
        doc.endDocument();

        const QTextDocument& printed = doc.document();
        QAbstractTextDocumentLayout* layout = printed.documentLayout();
        const qreal page = printed.pageSize().height();
        // Block positions run on through all pages, so dividing by the page height gives the page
        // index. The edge is first moved 1 pixel inwards: with pages 1000 high, a bottom at 1000
        // counts as 999 and stays on page 0, while a top at 1000 belongs to page 1.
        auto pageOf = [&](const QString& text, bool bottom) {
            const QTextBlock block = printed.find(text).block();
            const QRectF rect = layout->blockBoundingRect(block);
            return int(std::floor((bottom ? rect.bottom() - 1 : rect.top() + 1) / page));
        };
        // The heading must share its page with the second line after it, or with the only one
        // there is. Its top is compared with the bottom of that line, so the whole group has to
        // fit.
        const QString kept = linesAfter >= 2 ? QStringLiteral("After 2") : QStringLiteral("After 1");
        QVERIFY2(pageOf(QStringLiteral("Heading"), false) == pageOf(kept, true),
                 qPrintable(QStringLiteral("%1 lines before the heading").arg(before)));
        // Nothing is lost or added.
        QCOMPARE(printed.blockCount(), card.blockCount());
    }
}

QTEST_MAIN(TestPrintDocument)
#include "tst_printdocument.moc"
