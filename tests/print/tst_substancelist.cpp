/*
 * Checks the printed substance list by running it into an in-memory document and reading the
 * resulting text table back cell by cell. The tests fill a fresh database, pass it with a document
 * and a scripted progress reporter to printSubstanceList, then compare rows, column widths, fonts,
 * line breaks and progress texts. Cancelling goes through the shared print-cancelled flag rather
 * than a return value, so that flag has to be cleared before a test begins. One test skips the
 * database and calls the column width calculation directly with made-up paper widths.
 */
#include "PrintFixture.h"
#include "common/ProgressReporter.h"
#include "print/PrintDocument.h"
#include "print/PrintState.h"
#include "print/SubstanceList.h"

#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include <cmath>

using namespace printfixture;

namespace {

// Records the progress texts; sets printCancelled when it shows `cancelAt`.
class ScriptedProgress : public common::ProgressReporter
{
public:
    // Sets the flag while the print run is still inside this call, so a test can stop the run at
    // an exact text. With cancelAt empty nothing is cancelled. The return value stays false even
    // then, so the run has to notice the flag itself.
    bool reportProgress(const QString& text) override
    {
        texts.append(text);
        if (!cancelAt.isEmpty() && text == cancelAt)
            print::setPrintCancelled(true);
        return pollProgress();
    }
    // Counts direct polls as well as those made through reportProgress. If yields equals the
    // number of texts, the run did no polling outside its reports.
    bool pollProgress() override
    {
        ++yields;
        return false;
    }
    QStringList texts;
    QString cancelAt;
    int yields = 0;
};

// Looks at the direct children of the root frame, so a table nested in another frame is not found.
// The document owns the table: the pointer is good only while that document lives and keeps its
// content. Returns null if there is no table, as with an empty list.
QTextTable* firstTable(const QTextDocument& document)
{
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

// Selects from the first to the last position of the cell and returns that text. In an empty cell
// both positions coincide, which gives an empty string. Row and column must lie inside the table.
QString cellText(QTextTable* table, int row, int column)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    cursor.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

QStringList rowTexts(QTextTable* table, int row)
{
    QStringList cells;
    for (int c = 0; c < table->columns(); ++c)
        cells.append(cellText(table, row, c));
    return cells;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from its namesake ending in _data, once
// per data row. The same object serves them all, so the temporary directory and the serial number
// carry over from test to test.
class TestSubstanceList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rowsColumnsAndOrder_data();
    void rowsColumnsAndOrder();
    void headingWidthsAndFont();
    void landscapeWidensOnlyTheNameColumn();
    void narrowPaperKeepsTheNameColumn_data();
    void narrowPaperKeepsTheNameColumn();
    void codesAreNeverBroken_data();
    void codesAreNeverBroken();
    void progressTexts();
    void cancelAtCheckpoints_data();
    void cancelAtCheckpoints();
    void emptyListLeavesAnEmptyDocument();
    void unreadableListIsToldNotPrinted();
    void longListCountsBeyondSixteenBits();

private:
    bool makeSample(db::Connection& c);
    bool makeRows(db::Connection& c, int count);
    QTemporaryDir m_dir;
    testsupport::TemporarySettings m_settings;
    int m_serial = 0;
};

// Qt Test calls this before each test function and again before each data row. The cancelling
// tests leave the flag set, and without this reset it would still be set when the next test
// starts.
void TestSubstanceList::init()
{
    print::setPrintCancelled(false);
}

// Builds five substances that cover the special cases. Title 10 exists in both languages, title 22
// in language 2 only, and the rest in language 1 only, so language 1 lists four substances and
// language 2 lists two. Substance 5 has null or empty values in everything but its name. The last
// value is the default flag: -1 prints as Yes, while 0 and null print as an empty cell.
bool TestSubstanceList::makeSample(db::Connection& c)
{
    // The growing serial gives a new file name per call, so a test may call this twice and a
    // database damaged earlier is not picked up again.
    if (!openNew(c, m_dir.filePath(QStringLiteral("s%1.db").arg(++m_serial))))
        return false;
    bool ok = addLanguage(c, 1, QStringLiteral("English")) && addLanguage(c, 2, QStringLiteral("Other"));
    ok = ok && addTitle(c, 10, 1, QStringLiteral("Petrol")) && addTitle(c, 10, 2, QStringLiteral("Benzin"));
    ok = ok && addTitle(c, 20, 1, QStringLiteral("acetone")) && addTitle(c, 21, 1, QStringLiteral("Zinc dust"));
    ok = ok && addTitle(c, 22, 2, QStringLiteral("Only other"));
    ok = ok && addTitle(c, 23, 1, QStringLiteral("Mystery"));
    ok = ok && addSubstance(c, {1, 10, 1203, QStringLiteral("33"), QStringLiteral("3"), QStringLiteral("3-01"), -1});
    ok = ok && addSubstance(c, {2, 20, 5, QStringLiteral("30"), QStringLiteral("3"), QStringLiteral("3-02"), 0});
    ok = ok && addSubstance(c, {3, 21, 12345, QString(), QStringLiteral("4.3"), QStringLiteral("4-01"), QVariant()});
    ok = ok && addSubstance(c, {4, 22, 1000, QStringLiteral("X"), QStringLiteral("9"), QStringLiteral("9-01"), -1});
    ok = ok && addSubstance(c, {5, 23, QVariant(), QString(), QString(), QString(), QVariant()});
    return ok;
}

// Fills a database with count uniform substances whose id, title and UN number are all the same i.
// The loop stops at the first insert that fails.
bool TestSubstanceList::makeRows(db::Connection& c, int count)
{
    if (!openNew(c, m_dir.filePath(QStringLiteral("r%1.db").arg(++m_serial))))
        return false;
    // One transaction around the inserts spares a commit per row, which matters at 32800 rows.
    if (!c.exec(QStringLiteral("BEGIN")))
        return false;
    bool ok = addLanguage(c, 1, QStringLiteral("English"));
    for (int i = 1; ok && i <= count; ++i) {
        // Names are padded to six digits, for example "Substance 000025", so that sorting by name
        // and by number gives the same order.
        ok = addTitle(c, i, 1, QStringLiteral("Substance %1").arg(i, 6, 10, QLatin1Char('0')))
             && addSubstance(c, {i, i, i, QStringLiteral("33"), QStringLiteral("3"), QStringLiteral("3-01"), 0});
    }
    // COMMIT stands first so that the transaction is closed even if an insert failed; the failure
    // is still returned through ok.
    return c.exec(QStringLiteral("COMMIT")) && ok;
}

void TestSubstanceList::rowsColumnsAndOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<QStringList>>("rows");
    // UN No., HIN, TAVC, Default, Label, Substance Name; empty values print as empty cells.
    const QStringList petrol{"1203", "33", "3-01", "Yes", "3", "Petrol"};
    // UN number 5 is expected as 0005, padded to four digits, while 12345 keeps its five.
    const QStringList acetone{"0005", "30", "3-02", "", "3", "acetone"};
    const QStringList zinc{"12345", "", "4-01", "", "4.3", "Zinc dust"};
    const QStringList mystery{"", "", "", "", "", "Mystery"};
    // The missing UN number sorts before the others.
    QTest::newRow("by UN number") << 0 << QList<QStringList>{mystery, acetone, petrol, zinc};
    // A case-sensitive sort would put the lower-case acetone after Zinc dust.
    QTest::newRow("by name, any case") << 1 << QList<QStringList>{acetone, mystery, petrol, zinc};
}

void TestSubstanceList::rowsColumnsAndOrder()
{
    QFETCH(int, order);
    QFETCH(QList<QStringList>, rows);
    db::Connection c;
    QVERIFY(makeSample(c));
    print::PrintDocument doc;
    ScriptedProgress progress;
    QVERIFY(print::printSubstanceList(doc, c, 1, order, progress));
    QVERIFY(doc.isComplete());
    QVERIFY(!print::printCancelled());
    QTextTable* table = firstTable(doc.document());
    QVERIFY(table);
    QCOMPARE(table->columns(), 6);
    QList<QStringList> got;
    // Starts at 1 because row 0 holds the headings.
    for (int r = 1; r < table->rows(); ++r)
        got.append(rowTexts(table, r));
    QCOMPARE(got, rows);
}

// Prints language 2, ordered by UN number, so 1000 comes before 1203 and fills row 1.
void TestSubstanceList::headingWidthsAndFont()
{
    db::Connection c;
    QVERIFY(makeSample(c));
    print::PrintDocument doc;
    ScriptedProgress progress;
    QVERIFY(print::printSubstanceList(doc, c, 2, 0, progress));
    QTextTable* table = firstTable(doc.document());
    QVERIFY(table);
    QCOMPARE(rowTexts(table, 0), (QStringList{"UN No.", "HIN", "TAVC", "Default", "Label", "Substance Name"}));
    // The language's own names only: Benzin (1203) and Only other (1000).
    QCOMPARE(table->rows(), 3);
    QCOMPARE(rowTexts(table, 1), (QStringList{"1000", "X", "9-01", "Yes", "9", "Only other"}));
    QCOMPARE(table->format().headerRowCount(), 1);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 6);
    // Widths in twips, while the table holds pixels at 15 twips each (1440 against 96 to the
    // inch): 1000 twips become 66.67 pixels. The five add up to the 4700 taken off for the name
    // column below.
    const int expected[] = {1000, 800, 700, 850, 1350};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(widths.at(i).rawValue(), expected[i] / 15.0);
    const int rest = doc.pageWidthTwips() - doc.leftMarginTwips() - doc.rightMarginTwips() - 4700;
    // The last column gives back the few pixels the ruled lines take.
    QVERIFY(widths.at(5).rawValue() <= rest / 15.0);
    QVERIFY(widths.at(5).rawValue() > rest / 15.0 - 20);
    QTextCursor cell = table->cellAt(1, 5).firstCursorPosition();
    // charFormat() describes the character before the cursor, so one step forward makes it the
    // first letter of the name.
    cell.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cell.charFormat().font().family(), QStringLiteral("Arial"));
    QCOMPARE(cell.charFormat().font().pointSizeF(), 10.0);
}

// Prints the same sample on upright and on sideways A4 and compares the column widths. The first
// five must be equal, so the whole gain of about 328.8 pixels has to land in the name column; the
// tolerance of one pixel absorbs rounding.
void TestSubstanceList::landscapeWidensOnlyTheNameColumn()
{
    db::Connection c;
    QVERIFY(makeSample(c));
    QList<qreal> portraitWidths, landscapeWidths;
    for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        print::PrintDocument doc;
        doc.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
        ScriptedProgress progress;
        QVERIFY(print::printSubstanceList(doc, c, 1, 0, progress));
        QTextTable* table = firstTable(doc.document());
        QVERIFY(table);
        QList<qreal>& widths = orientation == QPageLayout::Portrait ? portraitWidths : landscapeWidths;
        for (const QTextLength& w : table->format().columnWidthConstraints())
            widths.append(w.rawValue());
    }
    QCOMPARE(landscapeWidths.mid(0, 5), portraitWidths.mid(0, 5));
    // A4 is 87 mm wider lying down: 4932 twips.
    QVERIFY(qAbs(landscapeWidths.at(5) - portraitWidths.at(5) - 4932 / 15.0) < 1.0);
}

// Each row gives the printable width, the least width of the five code columns at 10 points, and
// the expected result, in twips. The font row shows the stepping: at 9 points the codes need 2880
// of 3500 and leave 620, short of the 875 that make 25 %; at 8 points they need 2560 and leave
// 940, which is enough.
void TestSubstanceList::narrowPaperKeepsTheNameColumn_data()
{
    QTest::addColumn<int>("printable");
    QTest::addColumn<QList<int>>("need"); // what the codes need at 10 pt; in proportion at smaller sizes
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<qreal>("points");
    // These needs total 2300, which leaves 2400 of the standard 4700 to give up. On A5 the name's
    // 35 % of 6690 is 2341.5, so the codes get 4348.5 and keep 2048.5 / 2400, about 0.854, of
    // their spare room. The first column becomes 500 + 0.854 * 500 = 926, rounded down, and the
    // dropped fractions go to the name, making it 2344.
    const QList<int> small{500, 300, 400, 600, 500};
    // A4 portrait at 15 mm margins: 180 mm.
    QTest::newRow("wide enough: the name takes the rest")
        << 10205 << small << QList<int>{1000, 800, 700, 850, 1350, 5505} << 10.0;
    // The limit itself: 35 % of 7231 is 2530.85 and 7231 - 4700 leaves 2531. One twip less would
    // leave 2530 against 2530.5 and fall short.
    QTest::newRow("exactly 35 % left") << 7231 << small << QList<int>{1000, 800, 700, 850, 1350, 2531} << 10.0;
    QTest::newRow("a long label widens its column")
        << 10205 << QList<int>{500, 300, 400, 600, 1800} << QList<int>{1000, 800, 700, 850, 1800, 5055} << 10.0;
    // A5 portrait: 118 mm. The code columns give up their spare room in proportion; the name keeps 35 %.
    QTest::newRow("A5 portrait: spare room given up")
        << 6690 << small << QList<int>{926, 726, 656, 813, 1225, 2344} << 10.0;
    // A6 portrait: 75 mm. Codes that need their room keep it; the name gives up width down to 25 %.
    QTest::newRow("A6 portrait: the name gives way")
        << 4252 << QList<int>{700, 500, 600, 600, 600} << QList<int>{700, 500, 600, 600, 600, 1252} << 10.0;
    // Narrower still: the font steps down until the name keeps 25 %.
    QTest::newRow("the font steps down") << 3500 << QList<int>{700, 500, 600, 700, 700}
                                         << QList<int>{560, 400, 480, 560, 560, 940} << 8.0;
    // At the smallest size the codes still stand whole; the name has what is left.
    QTest::newRow("smallest size") << 2000 << QList<int>{700, 500, 600, 700, 700}
                                   << QList<int>{420, 300, 360, 420, 420, 80} << 6.0;
    // With zero width and zero need the font stays at 10 points instead of stepping down.
    QTest::newRow("no room at all") << 0 << QList<int>{0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0, 0} << 10.0;
}

void TestSubstanceList::narrowPaperKeepsTheNameColumn()
{
    QFETCH(int, printable);
    QFETCH(QList<int>, need);
    QFETCH(QList<int>, widths);
    QFETCH(qreal, points);
    // Takes the place of measuring real text: scales the 10 point needs to the size asked for and
    // rounds up, so a scaled need is not understated. 700 at 8 points gives 560.
    const auto needed = [&need](qreal size) {
        std::array<int, 5> least{};
        for (int i = 0; i < 5; ++i)
            least[size_t(i)] = int(std::ceil(need.at(i) * size / 10));
        return least;
    };
    const print::ListColumns got = print::substanceListColumns(printable, needed);
    QCOMPARE(got.widths, widths);
    QCOMPARE(got.points, points);
    // The widths must add up to the printable width to the twip, so rounding may neither lose nor
    // add any.
    int sum = 0;
    for (int w : got.widths)
        sum += w;
    QCOMPARE(sum, printable);
    // No code column is narrower than its codes.
    for (int i = 0; i < 5; ++i)
        QVERIFY(got.widths.at(i) >= needed(got.points)[size_t(i)]);
}

void TestSubstanceList::codesAreNeverBroken_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::Letter}) {
        for (bool landscape : {false, true})
            QTest::newRow(qPrintable(QPageSize::name(paper)
                                     + (landscape ? QStringLiteral(" landscape") : QStringLiteral(" portrait"))))
                << int(paper) << landscape;
    }
}

// Prints codes containing hyphens, slashes and plus signs, where a text layout may wrap, on four
// paper sizes in both orientations. The name column is left out of the check because long names
// are free to wrap.
void TestSubstanceList::codesAreNeverBroken()
{
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    // The longest codes of the data: combined labels, slashed card codes, an X hazard number.
    db::Connection c;
    QVERIFY(openNew(c, m_dir.filePath(QStringLiteral("codes%1.db").arg(++m_serial))));
    QVERIFY(addLanguage(c, 1, QStringLiteral("English")));
    QVERIFY(addTitle(c, 1, 1, QStringLiteral("CHLORINE")));
    QVERIFY(addTitle(c, 2, 1, QStringLiteral("NITROGEN DIOXIDE AND DINITROGEN TETROXIDE MIXTURE, LIQUEFIED")));
    QVERIFY(addTitle(c, 3, 1, QStringLiteral("ACETYL CHLORIDE")));
    QVERIFY(
        addSubstance(c, {1, 1, 1017, QStringLiteral("268"), QStringLiteral("2.3+5.1+8"), QStringLiteral("G-03"), -1}));
    QVERIFY(
        addSubstance(c, {2, 2, 1067, QStringLiteral("265"), QStringLiteral("2.3+5.1+8"), QStringLiteral("TA/VC"), 0}));
    QVERIFY(
        addSubstance(c, {3, 3, 1717, QStringLiteral("X338"), QStringLiteral("3+8"), QStringLiteral("3-09/8-01"), -1}));

    print::PrintDocument doc;
    doc.setPageLayout(QPageLayout(QPageSize(QPageSize::PageSizeId(paper)),
                                  landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                  QPageLayout::Millimeter));
    ScriptedProgress progress;
    QVERIFY(print::printSubstanceList(doc, c, 1, 0, progress));
    QTextTable* table = firstTable(doc.document());
    QVERIFY(table);
    // Row 0 is included, so the headings of the code columns must fit on one line too.
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < 5; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            const QTextBlock block = doc.document().findBlock(cell.firstPosition());
            // The line count comes from the block's layout. An empty cell passes as well, since
            // the check below accepts zero lines or one.
            QVERIFY(block.layout());
            QVERIFY2(block.layout()->lineCount() <= 1,
                     qPrintable(QStringLiteral("\"%1\" breaks").arg(cellText(table, row, column))));
        }
    }
}

// Pins the reporting rhythm: the first row, then every tenth, then the rendering step. For 25 rows
// that makes four texts, and four yields show that there was no further polling. The table has 26
// rows because of the heading.
void TestSubstanceList::progressTexts()
{
    db::Connection c;
    QVERIFY(makeRows(c, 25));
    print::PrintDocument doc;
    ScriptedProgress progress;
    QVERIFY(print::printSubstanceList(doc, c, 1, 0, progress));
    QCOMPARE(progress.texts,
             (QStringList{"Substance 1 of 25", "Substance 10 of 25", "Substance 20 of 25", "Rendering..."}));
    QCOMPARE(progress.yields, 4);
    QCOMPARE(firstTable(doc.document())->rows(), 26);
}

void TestSubstanceList::cancelAtCheckpoints_data()
{
    QTest::addColumn<QString>("cancelAt");
    // Counts the texts up to and including the one that cancels, so a later report would fail the
    // test.
    QTest::addColumn<int>("textsShown");
    QTest::newRow("before the first row") << "Substance 1 of 25" << 1;
    QTest::newRow("at the tenth row") << "Substance 10 of 25" << 2;
    QTest::newRow("at the twentieth row") << "Substance 20 of 25" << 3;
    QTest::newRow("after rendering") << "Rendering..." << 4;
}

// Wherever the cancel falls, the run must return false and leave the document not started, not
// complete and empty. That holds even for the last checkpoint, when the rows have already been
// gone through.
void TestSubstanceList::cancelAtCheckpoints()
{
    QFETCH(QString, cancelAt);
    QFETCH(int, textsShown);
    db::Connection c;
    QVERIFY(makeRows(c, 25));
    print::PrintDocument doc;
    ScriptedProgress progress;
    progress.cancelAt = cancelAt;
    QVERIFY(!print::printSubstanceList(doc, c, 1, 0, progress));
    QVERIFY(print::printCancelled());
    QCOMPARE(progress.texts.size(), textsShown);
    QVERIFY(!doc.isStarted());
    QVERIFY(!doc.isComplete());
    QVERIFY(doc.document().isEmpty());
}

// No title exists in language 7, so the list has no rows. That counts as a successful run, not a
// cancelled one: the document is complete but has no content, not even a heading row. The single
// progress text is the rendering one.
void TestSubstanceList::emptyListLeavesAnEmptyDocument()
{
    db::Connection c;
    QVERIFY(makeSample(c));
    print::PrintDocument doc;
    // An earlier document is replaced, never shown again.
    doc.startDocument();
    doc.beginTable();
    doc.addTable(QStringLiteral("<1000~"), QStringLiteral("Old~"), QString(), false);
    doc.endDocument();
    ScriptedProgress progress;
    QVERIFY(print::printSubstanceList(doc, c, 7, 0, progress));
    QCOMPARE(progress.texts, QStringList{"Rendering..."});
    QVERIFY(doc.isComplete());
    QVERIFY(doc.document().isEmpty());
    QVERIFY(!print::printCancelled());
}

// A read failure must return false, set the cancelled flag, give a message and leave the document
// empty. The second run reuses the same document and failure string to show that success clears
// the message. The flag is reset by hand in between, since init() does not run in the middle of a
// test.
void TestSubstanceList::unreadableListIsToldNotPrinted()
{
    db::Connection c;
    QVERIFY(makeSample(c));
    const QString path = c.path();
    // Closed before the file is damaged and then opened anew, so the later read works on the
    // damaged file rather than on pages held by the old connection.
    c.close();
    QVERIFY(testsupport::damagePage(path, QStringLiteral("Substances")));
    QVERIFY(c.open(path, db::Connection::OpenMode::ReadOnly));
    print::PrintDocument doc;
    ScriptedProgress progress;
    QString failure;
    QVERIFY(!print::printSubstanceList(doc, c, 1, 0, progress, &failure));
    QVERIFY(print::printCancelled());
    QVERIFY2(failure.startsWith(QStringLiteral("The database could not be read: ")), qPrintable(failure));
    QVERIFY(!doc.isStarted());
    QVERIFY(doc.document().isEmpty());
    // The next run, on a sound database, leaves no failure of the last one behind.
    print::setPrintCancelled(false);
    db::Connection sound;
    QVERIFY(makeSample(sound));
    QVERIFY(print::printSubstanceList(doc, sound, 1, 0, progress, &failure));
    QVERIFY(failure.isEmpty());
}

// A signed 16-bit counter would wrap after 32767 and not reach the text that cancels, so the run
// would not stop there and the check for false would fail. Cancelling at 32790 also spares the
// rendering of the huge table.
void TestSubstanceList::longListCountsBeyondSixteenBits()
{
    db::Connection c;
    QVERIFY(makeRows(c, 32800));
    print::PrintDocument doc;
    ScriptedProgress progress;
    // Stop after the row counter has passed 32767; the texts show it counted on.
    progress.cancelAt = QStringLiteral("Substance 32790 of 32800");
    QVERIFY(!print::printSubstanceList(doc, c, 1, 0, progress));
    QVERIFY(progress.texts.contains(QStringLiteral("Substance 32780 of 32800")));
}

// Provides main() with the application object that fonts and text layout need. The moc output is
// included after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSubstanceList)
#include "tst_substancelist.moc"
