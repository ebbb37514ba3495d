/*
 * Runs vantoris-tool as a child process and judges it by what it leaves behind: the exit code, the
 * console text and the PDF, which is read back through pdftotext and pdfinfo. initTestCase()
 * builds a database from the demonstration data and a copy with one fault in it, and the tests
 * hand these to run() by path. The data tables name the databases and the output file by words
 * such as DB, BROKEN and OUT, which the test bodies swap for real paths. The tests share one
 * temporary folder, so a test that counts leftovers or expects a file to be absent depends on the
 * names the others use there.
 */
#include "common/PdfFile.h"
#include "db/Connection.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// The text of each page of `pdf`, as pdftotext reads it in reading order.
QStringList pageTexts(const QString& pdf)
{
    // The callers skip their test when pdftotext is not found, so there is a program to start
    // here. The "-" sends the text to standard output. Unlike pdfText(), this leaves out -layout,
    // so lines come in reading order and not as placed on the sheet.
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // Three pages give "A\fB\fC\f", which splits into four pieces, and the empty fourth is dropped
    // below. Just one piece goes, so a blank last page still counts as a page and
    // everyPageHoldsTextOnce() can catch it.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The text ends with a form feed after the last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Trimming makes lines from different pages comparable whatever their indent. A page without text
// gives an empty list, which is how everyPageHoldsTextOnce() recognises a blank one.
QStringList nonEmptyLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

// Hands back pdfinfo's whole output, a "Key:   value" line for each property; callers search it
// with patterns that allow any run of blanks after the colon.
QString pdfInfo(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// vantoris-tool print, end to end: the printouts written to PDF files, read back with poppler.
class TestPrintTool : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name. initTestCase() runs once before the tests, and a slot
    // ending in _data fills the table whose rows the slot of the same name then runs through, one
    // call per row.
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void substanceListPdf();
    void cardsOnePerPage();
    void failedRunKeepsAnEarlierFile_data();
    void failedRunKeepsAnEarlierFile();
    void specialTargetIsRefusedUpFront_data();
    void specialTargetIsRefusedUpFront();
    void everyPageHoldsTextOnce_data();
    void everyPageHoldsTextOnce();
    void footerSaysWhatEachPageIs();

private:
    int run(const QStringList& args, QString* out = nullptr);
    QString pdfText(const QString& pdf, int* pages);
    // Holds the databases and most of the printouts; the folder is deleted together with the test
    // object.
    QTemporaryDir m_dir;
    // Path of the intact database. The tool gets it as an argument, and some tests also open it
    // read-only to work out what the printout has to contain.
    QString m_db;
    QString m_brokenDb; // one substance without a UN number
    QString m_tool;
};

// A skip in here skips the whole class, so a build without the tool reports skipped tests and not
// failed ones. The intact database must be complete before it is copied, since the copy may differ
// from it in one value only.
void TestPrintTool::initTestCase()
{
    m_tool = QDir(qEnvironmentVariable("VANTORIS_BIN_DIR")).filePath(QStringLiteral("vantoris-tool"));
    if (!QFileInfo::exists(m_tool) && !QFileInfo::exists(m_tool + QStringLiteral(".exe")))
        QSKIP("vantoris-tool is not built");
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    // Empty data is stopped by the next check, before a database is built from nothing.
    const QByteArray data =
        testsupport::readFile(QDir(testsupport::sourceDir()).filePath(QStringLiteral("data/va-demo.dat")));
    QVERIFY(!data.isEmpty());
    QString error;
    QVERIFY2(testsupport::createDatabaseFromData(m_db, data, &error), qPrintable(error));
    m_brokenDb = m_dir.filePath(QStringLiteral("broken.db"));
    QVERIFY(QFile::copy(m_db, m_brokenDb));
    db::Connection broken;
    // Opened without a mode, where the tests below ask for ReadOnly, because the update that
    // follows has to write.
    QVERIFY(broken.open(m_brokenDb));
    // The substance with the smallest ID loses its number and the rest stay as they were, so the
    // tool has to come across one bad row among good ones.
    QVERIFY(broken.exec(QStringLiteral("UPDATE Substances SET NumberValue = NULL "
                                       "WHERE ID = (SELECT MIN(ID) FROM Substances)")));
}

// Returns the tool's exit code, or -1 when it did not start, did not finish within two minutes or
// crashed. The tests expect 0, 1 or 2, so -1 can't pass for a result.
int TestPrintTool::run(const QStringList& args, QString* out)
{
    QProcess process;
    process.start(m_tool, QStringList{QStringLiteral("print")} + args);
    if (!process.waitForFinished(120000))
        return -1;
    // Standard error is put after standard output, not merged in order of time.
    // everyPageHoldsTextOnce() relies on this when it checks how the output starts.
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // QProcess gives no valid exit code after a crash, so the exit status has to be looked at
    // first.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Uses one QProcess twice, first for the page count and then for the text, so the wait after the
// first start must stay: a process that is still running can't be started again.
QString TestPrintTool::pdfText(const QString& pdf, int* pages)
{
    const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString text = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QProcess p;
    p.start(info, {pdf});
    p.waitForFinished();
    // "Pages:           12" gives 12. Without such a line *pages becomes -1, which fails the
    // callers' lower bounds.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    *pages = m.hasMatch() ? m.captured(1).toInt() : -1;
    // With -layout, text that stands side by side on the sheet stays on one line.
    p.start(text, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The rows expect 2 and the usage text for a command line that makes no sense, 1 and a message for
// a sensible request that yields no printout, and 0 with a file when pages were written.
void TestPrintTool::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fileWritten");
    QTest::addColumn<QString>("says");
    QTest::newRow("no pdf") << QStringList{"DB", "--choice", "0"} << 2 << false << "usage:";
    QTest::newRow("choice out of range") << QStringList{"DB", "--choice", "5", "--pdf", "OUT"} << 2 << false << "usage:";
    QTest::newRow("bad order") << QStringList{"DB", "--choice", "2", "--order", "x", "--pdf", "OUT"} << 2 << false << "usage:";
    // Choice 3 without any criterion is a usage error and expects 2. Compare choice 4 below, where
    // a criterion is given but matches nothing and the code is 1.
    QTest::newRow("selected without criteria") << QStringList{"DB", "--choice", "3", "--pdf", "OUT"} << 2 << false << "usage:";
    QTest::newRow("no such database") << QStringList{"missing.db", "--choice", "0", "--pdf", "OUT"} << 1 << false
                                       << "The database could not be opened!";
    QTest::newRow("empty selection") << QStringList{"DB", "--choice", "4", "--un", "9999", "--pdf", "OUT"} << 1
                                     << false << "Nothing to print.";
    QTest::newRow("language without names") << QStringList{"DB", "--choice", "0", "--language", "99", "--pdf", "OUT"}
                                            << 1 << false << "Nothing to print.";
    // The expected text stops after "Substance" because it is looked up with contains(); what
    // follows in the message is left open.
    QTest::newRow("a substance without UN number")
        << QStringList{"BROKEN", "--choice", "2", "--pdf", "OUT"} << 1 << false << "The printout stopped: Substance";
    // An unknown paper name is refused as bad usage, while the last row expects "a5" in lower case
    // to be accepted.
    QTest::newRow("unknown paper") << QStringList{"DB", "--choice", "0", "--paper", "B9", "--pdf", "OUT"} << 2
                                   << false << "usage:";
    QTest::newRow("list") << QStringList{"DB", "--choice", "0", "--pdf", "OUT"} << 0 << true << "pages written";
    QTest::newRow("list on A5, lying") << QStringList{"DB", "--choice", "0", "--paper", "a5", "--landscape", "--pdf", "OUT"}
                                       << 0 << true << "pages written";
}

void TestPrintTool::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(bool, fileWritten);
    QFETCH(QString, says);
    const QString out = m_dir.filePath(QStringLiteral("exit.pdf"));
    // The rows share one output name. Without the removal, the file from the "list" row would
    // still be there for "list on A5, lying", and its check for a written file would prove
    // nothing.
    QFile::remove(out);
    // Whole arguments are compared, so options and numbers pass through unchanged. The missing
    // database is placed in the temporary folder, where no test creates a file of that name.
    for (QString& a : args) {
        if (a == QLatin1String("DB"))
            a = m_db;
        else if (a == QLatin1String("BROKEN"))
            a = m_brokenDb;
        else if (a == QLatin1String("OUT"))
            a = out;
        else if (a == QLatin1String("missing.db"))
            a = m_dir.filePath(a);
    }
    QString text;
    QCOMPARE(run(args, &text), code);
    // Checked both ways: a successful run must produce the file and a failed one must not leave
    // any behind.
    QCOMPARE(QFileInfo::exists(out), fileWritten);
    QVERIFY2(text.contains(says), qPrintable(text));
}

void TestPrintTool::substanceListPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    db::Connection c;
    QVERIFY(c.open(m_db, db::Connection::OpenMode::ReadOnly));
    // The join on language 1 matches the --language 1 given to the tool. The count makes sure that
    // there is something to list; it is not compared with the number of printed lines.
    db::Statement count = c.prepare(QStringLiteral(
        "SELECT count(*) FROM Substances AS s JOIN Titles AS t ON s.TitleRef = t.TitleRef WHERE t.LanguageCode = 1"));
    QVERIFY(count.next());
    const int rows = int(count.integer(0));
    QVERIFY(rows > 0);

    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    QCOMPARE(run({m_db, QStringLiteral("--choice"), QStringLiteral("0"), QStringLiteral("--language"),
                  QStringLiteral("1"), QStringLiteral("--pdf"), pdf}),
             0);
    int pages = 0;
    const QString text = pdfText(pdf, &pages);
    QVERIFY(pages >= 1);
    // Skipping empty parts removes the piece after the last form feed, but would swallow an empty
    // page too. The comparison with pdfinfo's count then fails, so such a page doesn't go
    // unnoticed.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    // The column heads have to be repeated on each page, not just printed on the first.
    for (const QString& page : pageTexts) {
        QVERIFY(page.contains(QLatin1String("UN No.")));
        QVERIFY(page.contains(QLatin1String("Substance Name")));
    }
    QVERIFY(text.contains(QLatin1String("NITROGEN, COMPRESSED")));
    QVERIFY(text.contains(QLatin1String("1066"))); // compressed nitrogen's UN number, four digits
}

void TestPrintTool::cardsOnePerPage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    db::Connection c;
    QVERIFY(c.open(m_db, db::Connection::OpenMode::ReadOnly));
    // Substances that share a Reference share a card: the references a, a and b make two cards.
    // Rows with NULL or an empty Reference have no card and must not raise the expected number.
    db::Statement count = c.prepare(QStringLiteral(
        "SELECT count(DISTINCT Reference) FROM Substances WHERE Reference IS NOT NULL AND Reference <> ''"));
    QVERIFY(count.next());
    const int cards = int(count.integer(0));
    // With a single card, any PDF with one page would meet the bound below.
    QVERIFY(cards > 1);

    const QString pdf = m_dir.filePath(QStringLiteral("cards.pdf"));
    QString out;
    QCOMPARE(run({m_db, QStringLiteral("--choice"), QStringLiteral("1"), QStringLiteral("--language"),
                  QStringLiteral("1"), QStringLiteral("--pdf"), pdf},
                 &out),
             0);
    int pages = 0;
    (void)pdfText(pdf, &pages);
    // Every card starts on a page of its own; a long one may take more.
    QVERIFY2(pages >= cards, qPrintable(QStringLiteral("%1 pages for %2 cards").arg(pages).arg(cards)));

    // The cards of one search, per substance.
    const QString selected = m_dir.filePath(QStringLiteral("selected.pdf"));
    // The search that choice 4 needs is given on the command line through --un, here with one UN
    // number.
    QCOMPARE(run({m_db, QStringLiteral("--choice"), QStringLiteral("4"), QStringLiteral("--language"),
                  QStringLiteral("1"), QStringLiteral("--un"), QStringLiteral("1066"), QStringLiteral("--pdf"),
                  selected}),
             0);
    int selectedPages = 0;
    const QString text = pdfText(selected, &selectedPages);
    QVERIFY(selectedPages >= 1);
    QVERIFY(text.contains(QLatin1String("NITROGEN, COMPRESSED")));
}

void TestPrintTool::failedRunKeepsAnEarlierFile_data()
{
    // Both rows end with exit code 1, but for different reasons: one meets a bad substance, the
    // other finds no rows at all.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("stopped on a substance without UN number") << QStringList{"BROKEN", "--choice", "2", "--order", "1"};
    QTest::newRow("nothing to print") << QStringList{"DB", "--choice", "0", "--language", "99"};
}

void TestPrintTool::failedRunKeepsAnEarlierFile()
{
    QFETCH(QStringList, args);
    const QString out = m_dir.filePath(QStringLiteral("earlier.pdf"));
    QFile earlier(out);
    // Truncating gives each row the same start. The content is no PDF, so any write by the tool
    // would show. The file is closed before the run so that the text is on disk by then.
    QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    earlier.write("earlier printout");
    earlier.close();
    args.first() = args.first() == QLatin1String("BROKEN") ? m_brokenDb : m_db;
    QCOMPARE(run(args << QStringLiteral("--pdf") << out), 1);
    // Pages are written as the run goes, but only a complete printout takes the file's place.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier printout"));
    // The trailing * also catches a working file named after the target with something added. A
    // count of 1 means that only the target itself is there.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("earlier.pdf*")}, QDir::Files | QDir::Hidden).size(), 1);
}

void TestPrintTool::specialTargetIsRefusedUpFront_data()
{
    // "kind" tells the test what to put at the target path, and "says" is the part of the message
    // that names it. Pipes and devices are made with Unix calls, so their rows exist on Unix only.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
#if defined(Q_OS_UNIX)
    QTest::newRow("named pipe") << "fifo"
                                << "is a named pipe (FIFO)";
    QTest::newRow("device") << "device"
                            << "is a device";
#endif
    QTest::newRow("folder") << "folder"
                            << "is a folder";
    QTest::newRow("folder that does not exist") << "nofolder"
                                                << "does not exist";
}

void TestPrintTool::specialTargetIsRefusedUpFront()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    // A folder of its own for each row, so that the count of entries at the end starts from
    // nothing.
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("target"));
#if defined(Q_OS_UNIX)
    if (kind == QLatin1String("fifo")) {
        // Opening a pipe for writing blocks while nobody reads it. A tool that opened the target
        // would hang until run() gives up and returns -1.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // A null device of our own where we may make one: the device of the system stays out of reach
        // of a fault in the check.
        if (::geteuid() != 0)
            target = QStringLiteral("/dev/null");
        else if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no device can be made here");
    }
#endif
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
    else if (kind == QLatin1String("nofolder"))
        target = dir.filePath(QStringLiteral("missing/out.pdf"));

    // The database does not even exist: the target is refused before it is opened.
    QString out;
    QCOMPARE(run({m_dir.filePath(QStringLiteral("missing.db")), QStringLiteral("--choice"), QStringLiteral("1"),
                  QStringLiteral("--pdf"), target},
                 &out),
             1);
    QVERIFY2(out.contains(says) && out.contains(QStringLiteral("nothing written")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("The database could not be opened!")), qPrintable(out));

    // And with a database the target stays what it was.
    QCOMPARE(run({m_db, QStringLiteral("--choice"), QStringLiteral("1"), QStringLiteral("--pdf"), target}, &out), 1);
    const QFileInfo after(target);
#if defined(Q_OS_UNIX)
    struct stat status {
    };
    if (kind == QLatin1String("fifo") || kind == QLatin1String("device")) {
        // The type is read again after both runs, because a tool that replaced the target would
        // have left a regular file there.
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
        QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(status.st_mode) : S_ISCHR(status.st_mode));
    }
#endif
    if (kind == QLatin1String("folder"))
        QVERIFY(after.isDir());
    // Nothing was left beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(),
             kind == QLatin1String("nofolder") || target.startsWith(QLatin1String("/dev/")) ? 0 : 1);
}

void TestPrintTool::everyPageHoldsTextOnce_data()
{
    // Four papers in two orientations make eight rows, named like "A5 landscape".
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");
    for (const char* paper : {"A4", "A5", "A6", "Letter"}) {
        for (bool landscape : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                QLatin1String(paper), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))))
                << QString::fromLatin1(paper) << landscape;
    }
}

void TestPrintTool::everyPageHoldsTextOnce()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    // The list, and the cards of every substance: the longest printout of the demonstration data.
    for (const char* choice : {"0", "2"}) {
        const QString pdf = m_dir.filePath(QStringLiteral("pages-%1.pdf").arg(QLatin1String(choice)));
        QStringList args{m_db,
                         QStringLiteral("--choice"),
                         QLatin1String(choice),
                         QStringLiteral("--paper"),
                         paper,
                         QStringLiteral("--pdf"),
                         pdf};
        if (landscape)
            args << QStringLiteral("--landscape");
        QString out;
        QCOMPARE(run(args, &out), 0);
        const QStringList pages = pageTexts(pdf);
        // The tool's own count must agree with the pages found in the file, so for 12 pages the
        // output has to start with "12 pages written".
        QVERIFY2(out.startsWith(QStringLiteral("%1 pages written").arg(pages.size())), qPrintable(out));
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList lines = nonEmptyLines(pages.at(i));
            // No page without text.
            QVERIFY2(!lines.isEmpty(), qPrintable(QStringLiteral("choice %1: page %2 of %3 is blank")
                                                      .arg(QLatin1String(choice))
                                                      .arg(i + 1)
                                                      .arg(pages.size())));
            // No line of a page's foot drawn again, unseen, at the top of the next.
            if (i + 1 < pages.size()) {
                // The last line of a page is looked for in the first two lines of the next, so a
                // repeat under a single heading line is found too. mid() simply returns less when
                // the page has fewer lines.
                const QStringList next = nonEmptyLines(pages.at(i + 1)).mid(0, 2);
                QVERIFY2(!next.contains(lines.last()),
                         qPrintable(QStringLiteral("choice %1: \"%2\" ends page %3 and starts page %4")
                                        .arg(QLatin1String(choice), lines.last())
                                        .arg(i + 1)
                                        .arg(i + 2)));
            }
        }
    }
}

void TestPrintTool::footerSaysWhatEachPageIs()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A choice, a paper small enough to give more than two pages, and the document title that
    // pdfinfo must report for it.
    struct Case {
        const char* choice;
        const char* paper;
        const char* title;
    };
    for (const Case& c :
         {Case{"0", "A5", "Complete list of substance data"}, Case{"2", "A6", "All Vantoris per substance"}}) {
        const QString pdf = m_dir.filePath(QStringLiteral("footer.pdf"));
        QCOMPARE(run({m_db, QStringLiteral("--choice"), QLatin1String(c.choice), QStringLiteral("--paper"),
                      QLatin1String(c.paper), QStringLiteral("--footer"), QStringLiteral("--pdf"), pdf}),
                 0);
        const QStringList pages = pageTexts(pdf);
        QVERIFY(pages.size() > 2);
        int continued = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages.at(i);
            // Page numbers count from 1 while the list counts from 0: with five pages, index 1 has
            // to read "page 2 of 5".
            QVERIFY2(page.contains(QStringLiteral("page %1 of %2").arg(i + 1).arg(pages.size())), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Database date ")), qPrintable(page));
            if (QLatin1String(c.choice) == QLatin1String("0")) {
                QVERIFY(page.contains(QStringLiteral("Substance list")));
            } else {
                // A card's first page starts with its fields; a later one says whose card it continues,
                // and its foot names the same substance.
                // A long caption is set smaller or wraps, but is never cut.
                const QStringList lines = nonEmptyLines(page);
                QString first;
                // Puts a wrapped caption together again. "NITROGEN," followed by "COMPRESSED (UN
                // 1066), continued" is complete after two lines; after three lines without the
                // ending, the page counts as the first of a card.
                for (int i = 0; i < qMin(3, int(lines.size())) && !first.endsWith(QStringLiteral(", continued")); ++i)
                    first = (first + QLatin1Char(' ') + lines.at(i)).trimmed();
                if (first.endsWith(QStringLiteral(", continued"))) {
                    ++continued;
                    // Cuts the 11 characters of ", continued" and leaves, for example, "NITROGEN,
                    // COMPRESSED (UN 1066)".
                    const QString caption = first.chopped(int(qstrlen(", continued")));
                    QVERIFY(caption.contains(QRegularExpression(QStringLiteral("\\(UN \\d{4}\\)$"))));
                    // Joining the lines with blanks lets a caption match even where it wraps. The
                    // two hits are the one at the head and the one in the foot.
                    QVERIFY2(lines.join(QLatin1Char(' ')).count(caption) == 2, qPrintable(page));
                } else {
                    QCOMPARE(lines.first(), QStringLiteral("Substance"));
                }
            }
        }
        // Without a single continued page, the caption checks above would never have run and the
        // test would pass for nothing.
        if (QLatin1String(c.choice) == QLatin1String("2"))
            QVERIFY(continued > 0);
        const QString info = pdfInfo(pdf);
        // The line break right after the title makes sure that nothing follows it.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+%1\\n").arg(QLatin1String(c.title)))),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+%1\\n").arg(common::pdfCreator()))),
                 qPrintable(info));
    }
}

// The tool does its printing in another process, so no GUI application is created here. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPrintTool)
#include "tst_printtool.moc"
