/*
 * Imports data files made up in the tests into fresh SQLite databases and compares the rows, the
 * log bytes, the prompts and the progress texts with what is expected. ImportRun does the common
 * work: it writes the data, creates the database if there is none, runs the import in its
 * temporary folder and then answers queries on the result. A failing line is logged and skipped
 * while the import goes on; a stop, a refused date, a wrong version or an unreadable file ends it
 * with false and no log. Rows written before a stop remain in the database.
 */
#include "common/DateText.h"
#include "common/Prompter.h"
#include "db/Connection.h"
#include "update/Importer.h"

#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

using namespace testsupport;

namespace {

// The rows of a query as "a|b|c" texts, null shown as "<null>".
QStringList rows(const QString& dbPath, const QString& sql)
{
    // Failures come back as a row of text, so a comparison with the expected rows fails and shows
    // the reason.
    db::Connection c;
    if (!c.open(dbPath, db::Connection::OpenMode::ReadOnly))
        return {QStringLiteral("cannot open: ") + c.lastError()};
    db::Statement s = c.prepare(sql);
    QStringList result;
    while (s.next()) {
        QStringList cells;
        for (int i = 0; i < s.columnCount(); ++i)
            cells << (s.isNull(i) ? QStringLiteral("<null>") : s.text(i));
        result << cells.join(QLatin1Char('|'));
    }
    // Rows read before the error stay in the list, with the error as its last entry.
    if (s.hasError())
        result << QStringLiteral("error: ") + s.lastError();
    return result;
}

// One import into a fresh database in a temporary folder, which is also the current directory
// while the import runs (the log goes there).
struct ImportRun {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    RecordingProgress progress;
    // What the import returned. run() and runFile() return something else: whether the setup
    // worked and the connection was closed afterwards. A test has to check both.
    bool result = false;

    QString dbPath() const { return dir.filePath(QStringLiteral("Vantori.tmp")); }
    QString logPath() const { return dir.filePath(QStringLiteral("import.log")); }
    QByteArray log() const { return readFile(logPath()); }
    bool hasLog() const { return QFile::exists(logPath()); }
    QStringList query(const QString& sql) const { return rows(dbPath(), sql); }

    // The default current date is earlier than the sample's 01-07-2003, so importing the sample
    // asks no question.
    bool run(const QByteArray& content, bool gzip = false, const QDate& currentDate = QDate(2003, 1, 1))
    {
        const QString dataPath = dir.filePath(gzip ? QStringLiteral("va1.gz") : QStringLiteral("va1.dat"));
        if (!(gzip ? writeGzipFile(dataPath, content) : writeFile(dataPath, content)))
            return false;
        return runFile(dataPath, currentDate);
    }

    bool runFile(const QString& dataPath, const QDate& currentDate = QDate(2003, 1, 1))
    {
        // A database that is already there is kept, which lets a test prepare its content before
        // the import.
        if (!QFile::exists(dbPath()) && !createEmptyDatabase(dbPath()))
            return false;
        db::Connection connection;
        if (!connection.open(dbPath()))
            return false;
        connection.close(); // the import reopens a closed connection on its path
        const QString previous = QDir::currentPath();
        // The current directory belongs to the whole process, so it is put back right after the
        // import, before anything can return.
        QDir::setCurrent(dir.path());
        result = update::importDataFile(connection, dataPath, progress, prompter, currentDate);
        QDir::setCurrent(previous);
        // The import must leave the connection closed whether it succeeded or not.
        return !connection.isOpen();
    }
};

// Twenty lines with at least one record of each kind. Some are chosen for a rule: UI text 1 is
// given twice, LONGREF is longer than a stored sentence reference in a card, and the second
// substance has yes in lower case and an empty seventh field.
const QByteArray sample = QByteArrayLiteral(
    "#VANTORIS|1.00\n"
    "#DATE|01-07-2003\n"
    "#LANGUAGES\n"
    "1|English|1\n"
    "2|Deutsch|0\n"
    "#SUBSTANCETITLES\n"
    "10|1|ACETONE\n"
    "10|2|Aceton\n"
    "#SUBSTANCECARDTITLE\n"
    "1|1|Substance\n"
    "9|1|Default\n"
    "1|1|Name\n"
    "13|2|VG\n"
    "#SENTENCES\n"
    "A1|x|1|Keep upwind\n"
    "#CARDS\n"
    "C-1|A1, A2 ,LONGREF\n"
    "#SUBSTANCES\n"
    "1090|C-1|Yes|33|x|3|II|F1|3|10\n"
    "1091|C-1|yes|33|x|3||F1|3|10\n");

} // namespace

// Each test has its own folder, database and log, so the tests depend on no order. Only the
// current directory is shared, and it is restored after each import.
class TestImporter : public QObject
{
    Q_OBJECT

private slots:
    void importsEveryRecordKind()
    {
        ImportRun r;
        QVERIFY(r.run(sample));
        QVERIFY(r.result);
        // A 1 in the third field is stored as -1 and a 0 as 0.
        QCOMPARE(r.query("select ID, LanguageName, Display from Languages order by ID"),
                 QStringList({"1|English|-1", "2|Deutsch|0"}));
        QCOMPARE(r.query("select TitleRef, LanguageCode, TitleName, TitleNameSearch from Titles order by LanguageCode"),
                 QStringList({"10|1|ACETONE|ACETONE", "10|2|Aceton|A~~~~~"}));
        // A second text for the same language and number replaces the first; unset texts stay null.
        QCOMPARE(r.query("select LanguageCode, Substance, Title, \"Default\", PG from UITextStrings order by 1"),
                 QStringList({"1|Name|<null>|Default|<null>", "2|<null>|<null>|<null>|VG"}));
        // The date line is stored as a sentence too, with reference ddd and language 0.
        QCOMPARE(r.query("select SentenceRef, LanguageCode, SentenceName from Sentences order by rowid"),
                 QStringList({"ddd|0|01-07-2003", "A1|1|Keep upwind"}));
        // The list "A1, A2 ,LONGREF" is split at the commas, trimmed and cut to four characters,
        // and numbered from 0.
        QCOMPARE(r.query("select * from SentenceCodes order by DisplayOrder"),
                 QStringList({"C-1|A1|0", "C-1|A2|1", "C-1|LONG|2"}));
        // Yes with a capital gives the default value -1, yes gives 0. ADRClass joins its parts
        // with commas and leaves out an empty one: "3, F1, II", but "3, F1" for the second row.
        QCOMPARE(r.query("select ID, TitleRef, NumberValue, HIN, Label, Class, Reference, DefaultValue, CC, PG, "
                         "ADRClass from Substances order by ID"),
                 QStringList({"1|10|1090|33|3|3|C-1|-1|F1|II|3, F1, II", "2|10|1091|33|3|3|C-1|0|F1||3, F1"}));
        QCOMPARE(r.log(), QByteArray("\r\n\r\n20 lines read, 0 lines skipped.\r\n"));
        QVERIFY(r.prompter.shown.isEmpty());
    }

    // The log of a small file with every kind of entry, byte for byte.
    void logBytes()
    {
        const QString data = sourceDir() + QStringLiteral("/tests/data/import_entries.dat");
        ImportRun r;
        QVERIFY(r.runFile(data));
        QVERIFY(r.result);
        const QByteArray expected = readFile(sourceDir() + QStringLiteral("/tests/data/import_entries.log"));
        // An empty expected log would let an empty result pass.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(r.log(), expected);
        // The cut title was written all the same; the duplicate and bad records were not.
        QCOMPARE(r.query("select length(TitleName), length(TitleNameSearch) from Titles where TitleRef = 10"),
                 QStringList({"255|255"}));
        QCOMPARE(r.query("select ID from Languages"), QStringList({"1"}));
        QCOMPARE(r.query("select ID, NumberValue from Substances"), QStringList({"1|1090"}));
    }

    // Each row has exactly one failing line and the log entry it must cause: the line number, a
    // tab and the line's text, then a tab and the reason on the next line. Both end in CR LF.
    void failingLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("entry");

        QTest::newRow("empty line keeps the last number")
            << QByteArray("#LANGUAGES\n1|E|1\n\n2|F|1\n") << QByteArray("Line 2\t\r\n\tEmpty line\r\n");
        QTest::newRow("languages: not enough fields")
            << QByteArray("#LANGUAGES\n1|E\n") << QByteArray("Line 2\t1|E\r\n\tnot enough fields\r\n");
        QTest::newRow("titles: not enough fields")
            << QByteArray("#SUBSTANCETITLES\n1|1\n") << QByteArray("Line 2\t1|1\r\n\tnot enough fields\r\n");
        QTest::newRow("card titles: not enough fields")
            << QByteArray("#SUBSTANCECARDTITLE\n1|1\n") << QByteArray("Line 2\t1|1\r\n\tnot enough fields\r\n");
        QTest::newRow("sentences: not enough fields")
            << QByteArray("#SENTENCES\nA1|x|1\n") << QByteArray("Line 2\tA1|x|1\r\n\tnot enough fields\r\n");
        QTest::newRow("cards: not enough fields")
            << QByteArray("#CARDS\nC-1\n") << QByteArray("Line 2\tC-1\r\n\tnot enough fields\r\n");
        // Nine fields, one fewer than a substance needs.
        QTest::newRow("substances: not enough fields")
            << QByteArray("#SUBSTANCES\n1|C|Yes|1|x|3|II|F1|3\n")
            << QByteArray("Line 2\t1|C|Yes|1|x|3|II|F1|3\r\n\tnot enough fields\r\n");
        QTest::newRow("header without version")
            << QByteArray("#VANTORIS\n") << QByteArray("Line 1\t#VANTORIS\r\n\tnot enough fields\r\n");
        QTest::newRow("date line without date")
            << QByteArray("#DATE\n") << QByteArray("Line 1\t#DATE\r\n\tnot enough fields\r\n");
        QTest::newRow("unreadable date")
            << QByteArray("#DATE|31-02-2004\n") << QByteArray("Line 1\t#DATE|31-02-2004\r\n\tinvalid date value '31-02-2004'\r\n");
        // UI texts are numbered 1 to 13. A number outside, a letter and an empty field all give
        // the same message, not the one for a bad integer.
        QTest::newRow("UI text number 0")
            << QByteArray("#SUBSTANCECARDTITLE\n0|1|x\n") << QByteArray("Line 2\t0|1|x\r\n\tinvalid id value\r\n");
        QTest::newRow("UI text number 14")
            << QByteArray("#SUBSTANCECARDTITLE\n14|1|x\n") << QByteArray("Line 2\t14|1|x\r\n\tinvalid id value\r\n");
        QTest::newRow("UI text number a letter")
            << QByteArray("#SUBSTANCECARDTITLE\nB|1|x\n") << QByteArray("Line 2\tB|1|x\r\n\tinvalid id value\r\n");
        QTest::newRow("UI text number empty")
            << QByteArray("#SUBSTANCECARDTITLE\n|1|x\n") << QByteArray("Line 2\t|1|x\r\n\tinvalid id value\r\n");
        QTest::newRow("language code not a number")
            << QByteArray("#LANGUAGES\nabc|E|1\n") << QByteArray("Line 2\tabc|E|1\r\n\tinvalid integer value 'abc'\r\n");
        QTest::newRow("language code with decimals")
            << QByteArray("#SENTENCES\nA1|x|1.5|t\n") << QByteArray("Line 2\tA1|x|1.5|t\r\n\tinvalid integer value '1.5'\r\n");
        // A whole number that does not fit gets its own message with the range; language codes end
        // at 32767, title references at 2147483647.
        QTest::newRow("language code out of range")
            << QByteArray("#SUBSTANCETITLES\n1|40000|N\n")
            << QByteArray("Line 2\t1|40000|N\r\n\tinteger value '40000' out of range (1 to 32767)\r\n");
        QTest::newRow("UN number not a number")
            << QByteArray("#SUBSTANCES\nUN12|C|Yes|1|x|3|II|F1|3|10\n")
            << QByteArray("Line 2\tUN12|C|Yes|1|x|3|II|F1|3|10\r\n\tinvalid integer value 'UN12'\r\n");
        QTest::newRow("title reference too large")
            << QByteArray("#SUBSTANCES\n12|C|Yes|1|x|3|II|F1|3|99999999999\n")
            << QByteArray("Line 2\t12|C|Yes|1|x|3|II|F1|3|99999999999\r\n\tinteger value '99999999999' out of range "
                          "(1 to 2147483647)\r\n");
        // Uniqueness is left to the database, whose error text goes into the log as it is. The
        // first record stays.
        QTest::newRow("duplicate language")
            << QByteArray("#LANGUAGES\n1|E|1\n1|F|1\n")
            << QByteArray("Line 3\t1|F|1\r\n\tUNIQUE constraint failed: Languages.ID\r\n");
        QTest::newRow("duplicate title")
            << QByteArray("#SUBSTANCETITLES\n1|1|A\n1|1|B\n")
            << QByteArray("Line 3\t1|1|B\r\n\tUNIQUE constraint failed: Titles.TitleRef, Titles.LanguageCode\r\n");
        QTest::newRow("sentence under the date's reference")
            << QByteArray("#SENTENCES\nddd|x|1|31-12-2099\n")
            << QByteArray("Line 2\tddd|x|1|31-12-2099\r\n\treserved sentence reference\r\n");
        // QByteArrayLiteral takes the length from the literal, where the plain constructor would
        // stop at the NUL. In the log the byte appears as U+FFFD, and that string is split because
        // B would otherwise be read as a hex digit.
        QTest::newRow("NUL byte") << QByteArrayLiteral("#LANGUAGES\n1|A\0B|1\n")
                                  << QByteArray("Line 2\t1|A\xef\xbf\xbd" "B|1\r\n\tinvalid character in line\r\n");
        // The key is reference and language; the differing second field does not make the record a
        // new one.
        QTest::newRow("duplicate sentence")
            << QByteArray("#SENTENCES\nA1|x|1|t\nA1|y|1|u\n")
            << QByteArray("Line 3\tA1|y|1|u\r\n\tUNIQUE constraint failed: Sentences.SentenceRef, Sentences.LanguageCode\r\n");
    }

    void failingLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, entry);
        ImportRun r;
        QVERIFY(r.run(content));
        QVERIFY(r.result);
        const QByteArray log = r.log();
        QVERIFY2(log.startsWith(entry), log.constData());
        // The comma and space before the 1 rule out a count such as 11 or 21.
        QVERIFY2(log.endsWith(" lines read, 1 lines skipped.\r\n"), log.constData());
    }

    // Whatever the lines hold, the import reads to the end and counts every failure.
    void everyRecordFailing()
    {
        QByteArray content = "#SUBSTANCES\n";
        for (int i = 0; i < 300; ++i)
            content += "x" + QByteArray::number(i) + "|C|Yes\n";
        ImportRun r;
        QVERIFY(r.run(content));
        QVERIFY(r.result);
        const QByteArray log = r.log();
        QCOMPARE(log.count("\tnot enough fields\r\n"), 300);
        QVERIFY(log.startsWith("Line 2\tx0|C|Yes\r\n"));
        QVERIFY(log.endsWith("Line 301\tx299|C|Yes\r\n\tnot enough fields\r\n\r\n\r\n301 lines read, 300 lines skipped.\r\n"));
    }

    void substanceCounterKeepsGaps()
    {
        ImportRun r;
        QVERIFY(r.run("#SUBSTANCES\n"
                      "1|C|Yes|1|x|3|II|F1|3|10\n"
                      "bad|C|Yes|1|x|3|II|F1|3|10\n" // counted, fails
                      "3|C|Yes|1|x|3|II|F1|3\n"      // too few fields: not counted
                      "4|C|Yes|1|x|3|II|F1|3|10\n"));
        // The first record takes ID 1 and the failing second uses up 2. The third has too few
        // fields and takes no number, so the fourth gets 3.
        QCOMPARE(r.query("select ID, NumberValue from Substances order by ID"), QStringList({"1|1", "3|4"}));
    }

    void sectionsAndControlLines()
    {
        // Only a known section name that fills the whole first field changes the section. Other
        // lines starting with # leave it as it is, and a record before the first section is
        // ignored without counting as skipped.
        ImportRun r;
        QVERIFY(r.run("1|Before any section|1\n"
                      "#LANGUAGES\n"
                      "1|One|1\n"
                      "#languages\n"               // not a section line: records stay languages
                      "2|Two|0\n"
                      "#COMMENT demonstration data\n"
                      "3|Three|yes\n"
                      "#LANGUAGES extra\n"         // the keyword must fill the field
                      "4|Four|1\n"
                      "#SENTENCES|ignored|fields\n" // still a section line
                      "A1|x|1|t\n"
                      "#LANGUAGES\n"
                      "5|Five|1\n"));
        QVERIFY(r.result);
        // The yes of record 3 is stored as 0: in these records only 1 gives -1.
        QCOMPARE(r.query("select ID, Display from Languages order by ID"),
                 QStringList({"1|-1", "2|0", "3|0", "4|-1", "5|-1"}));
        QCOMPARE(r.query("select SentenceRef from Sentences"), QStringList({"A1"}));
        QVERIFY(r.log().endsWith("\r\n\r\n13 lines read, 0 lines skipped.\r\n"));
        QVERIFY(r.prompter.shown.isEmpty());
    }

    void fileWithoutControlLines()
    {
        // With no section in force, records are read and counted but neither stored nor logged as
        // failures.
        ImportRun r;
        QVERIFY(r.run("1|One|1\n2|Two|1\nplain text\n"));
        QVERIFY(r.result);
        QCOMPARE(r.query("select count(*) from Languages"), QStringList({"0"}));
        QCOMPARE(r.log(), QByteArray("\r\n\r\n3 lines read, 0 lines skipped.\r\n"));
    }

    void cards_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("empty list adds nothing") << QByteArray("C-1|") << QStringList{};
        // Empty elements take a place in the order: A3 gets 2, not 1.
        QTest::newRow("empty element keeps its place") << QByteArray("C-1|A1,,A3")
                                                       << QStringList{"C-1|A1|0", "C-1||1", "C-1|A3|2"};
        // Trimming comes first: " T100 " is stored as T100, while cutting it to four characters
        // first would have left " T10". The third field is ignored.
        QTest::newRow("elements trimmed then cut") << QByteArray("C-1| T100 ,  B12345 |x")
                                                   << QStringList{"C-1|T100|0", "C-1|B123|1"};
        // The line's leading space goes, but the one before the | is inside the line and stays in
        // the code.
        QTest::newRow("spaces of the code kept, line trimmed") << QByteArray(" C 1 |A1") << QStringList{"C 1 |A1|0"};
    }

    void cards()
    {
        QFETCH(QByteArray, record);
        // This variable hides the function rows() in the test; r.query() still reaches it.
        QFETCH(QStringList, rows);
        ImportRun r;
        QVERIFY(r.run("#CARDS\n" + record + "\n"));
        QCOMPARE(r.query("select * from SentenceCodes order by DisplayOrder"), rows);
    }

    void progressSteps()
    {
        // The lines holding #x do nothing but count. Whether a line is reported depends on the
        // section in force when it is read, so a section line still follows the step of the
        // section it ends.
        QByteArray content = "#LANGUAGES\n";
        for (int i = 1; i <= 20; ++i)
            content += "#x\n";
        content += "#CARDS\n";     // line 22
        for (int i = 0; i < 3; ++i) // lines 23-25: every line
            content += "C|\n";
        content += "#SUBSTANCES\n"; // line 26: still a cards line
        for (int i = 0; i < 10; ++i) // lines 27-36: every 5th
            content += "#x\n";
        content += "#SENTENCES\n";  // line 37 is a substances line
        for (int i = 0; i < 13; ++i) // lines 38-50: every 10th
            content += "#x\n";
        ImportRun r;
        QVERIFY(r.run(content));
        QStringList expected;
        for (int n : {10, 20, 23, 24, 25, 26, 30, 35, 40, 50})
            expected << QStringLiteral("Importing data, line %1").arg(n);
        QCOMPARE(r.progress.texts, expected);
    }

    void stopConfirmed()
    {
        QByteArray content = "#LANGUAGES\n";
        // The record with ID i is on line i + 1.
        for (int i = 1; i <= 30; ++i)
            content += QByteArray::number(i) + "|L|1\n";
        ImportRun r;
        // An import that is stopped must not replace the log of an earlier one.
        QVERIFY(writeFile(r.logPath(), "earlier log"));
        r.progress.stopAt = QStringLiteral("Importing data, line 20");
        QVERIFY(r.run(content));
        QVERIFY(!r.result);
        QCOMPARE(r.log(), QByteArray("earlier log")); // no log written
        QVERIFY(r.prompter.shown.isEmpty());
        // Rows of lines before the stop stay written; the line of the stop is not handled.
        QCOMPARE(r.query("select count(*) from Languages"), QStringList({"18"}));
    }

    // A stop that the user does not confirm (the poll answers false) lets the import go on from the
    // same line; the next confirmed one ends it. The connection may also come in open.
    // The file's old pages, rows and free pages alike, are never carried into the import: nothing
    // of what the emptied copy held comes back, and so nothing of it need be read, whatever its size.
    void oldPagesOfTheFileAreLeftBehind()
    {
        ImportRun r;
        // Made before run(), which then uses this file instead of creating one.
        QVERIFY(createEmptyDatabase(r.dbPath()));
        {
            db::Connection c;
            QVERIFY(c.open(r.dbPath()));
            // Writes 2000 rows whose text is 1000 hex digits each and deletes them again, so that
            // their pages become free pages within the file.
            QVERIFY(c.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
                                          "INSERT INTO Sentences SELECT 'OLD' || x, 1, hex(randomblob(500)) FROM n;"
                                          "DELETE FROM Sentences;")));
            // Makes sure the file really kept its 2,000,000 bytes; otherwise the size check after
            // the import would prove nothing.
            QVERIFY(c.pageCount() * c.pageSize() > 2000 * 1000);
        }
        QVERIFY(r.run(sample));
        QVERIFY(r.result);
        db::Connection c;
        QVERIFY(c.open(r.dbPath(), db::Connection::OpenMode::ReadOnly));
        // No free pages, and less than a tenth of the old size: the old pages are gone from the
        // file, not just unused.
        QCOMPARE(c.pragmaValue(QStringLiteral("freelist_count")), 0);
        QVERIFY(c.pageCount() * c.pageSize() < 200 * 1000);
        // The date's own row and sentence A1.
        QCOMPARE(r.query("select count(*) from Sentences"), QStringList{"2"});
    }

    void stopDeclinedThenConfirmed()
    {
        struct DecliningProgress : common::ProgressReporter {
            int polls = 0;
            bool reportProgress(const QString&) override { return ++polls == 3; }
        };
        QByteArray content = "#LANGUAGES\n";
        for (int i = 1; i <= 30; ++i)
            content += QByteArray::number(i) + "|L|1\n";
        QTemporaryDir dir;
        const QString dbPath = dir.filePath(QStringLiteral("v.mdb"));
        const QString dataPath = dir.filePath(QStringLiteral("va.dat"));
        QVERIFY(createEmptyDatabase(dbPath));
        QVERIFY(writeFile(dataPath, content));
        db::Connection c;
        // Stays open, unlike in ImportRun; the import must close it all the same.
        QVERIFY(c.open(dbPath));
        DecliningProgress progress;
        ScriptedPrompter prompter;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const bool ok = update::importDataFile(c, dataPath, progress, prompter, QDate(2003, 1, 1));
        QDir::setCurrent(previous);
        QVERIFY(!ok);
        QVERIFY(!c.isOpen());
        // After the stop the reporter is not asked again.
        QCOMPARE(progress.polls, 3);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("import.log"))));
        // Lines 2 to 29 were written, lines 10 and 20 included; line 30 was not handled.
        QCOMPARE(rows(dbPath, "select count(*), min(ID), max(ID) from Languages"), QStringList({"28|1|28"}));
    }

    void dateCheck_data()
    {
        QTest::addColumn<QString>("dateLine");
        QTest::addColumn<QDate>("currentDate");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("dateRows");

        const QDate jan2003(2003, 1, 1);
        // Only a date later than the current one goes through without a question; an equal one
        // counts as old and is asked about.
        QTest::newRow("later: no question") << "#DATE|02-01-2003" << jan2003 << QList<bool>{} << false << true
                                            << QStringList{"02-01-2003"};
        QTest::newRow("equal: asked, Yes") << "#DATE|01-01-2003" << jan2003 << QList<bool>{true} << true << true
                                           << QStringList{"01-01-2003"};
        QTest::newRow("equal: asked, No") << "#DATE|01-01-2003" << jan2003 << QList<bool>{false} << true << false
                                          << QStringList{};
        // Year first is read as a date too: 31 December 2002 is before the current date.
        QTest::newRow("older in another form: asked, No")
            << "#DATE|2002-12-31" << jan2003 << QList<bool>{false} << true << false << QStringList{};
        // The stored text is the field itself, not a date written anew in one form.
        QTest::newRow("text stored as written") << "#DATE|5-Jul-2004|x" << jan2003 << QList<bool>{} << false << true
                                                << QStringList{"5-Jul-2004"};
        QTest::newRow("second date line adds a second row")
            << "#DATE|02-01-2003\n#DATE|03-01-2003" << jan2003 << QList<bool>{} << false << true
            << QStringList{"02-01-2003", "03-01-2003"};
    }

    void dateCheck()
    {
        QFETCH(QString, dateLine);
        QFETCH(QDate, currentDate);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, result);
        QFETCH(QStringList, dateRows);
        ImportRun r;
        r.prompter.answers = answers;
        // The date line stands between two languages, so the number of languages stored shows
        // whether the import went on after it: 2 after a yes, 1 after a no.
        QVERIFY(r.run("#LANGUAGES\n1|E|1\n" + dateLine.toUtf8() + "\n2|F|1\n", false, currentDate));
        QCOMPARE(r.result, result);
        if (asked) {
            QCOMPARE(r.prompter.shown.size(), 1);
            QVERIFY(r.prompter.shown.first().question);
            QCOMPARE(r.prompter.shown.first().text,
                     QStringLiteral("The data in selected file are older then you use now, do you want to switch "
                                    "using it anyway?"));
        } else {
            QVERIFY(r.prompter.shown.isEmpty());
        }
        // The log is written only when the import reaches its end.
        QCOMPARE(r.hasLog(), result);
        QCOMPARE(r.query("select SentenceName from Sentences where SentenceRef = 'ddd' and LanguageCode = 0 "
                         "order by rowid"),
                 dateRows);
        QCOMPARE(r.query("select count(*) from Languages"), QStringList({result ? "2" : "1"}));
    }

    void version_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("result");
        // The version is compared as text: 1.0 and a version after a space are refused, though
        // their number is the same. Fields after it do not matter, and a file with no header is
        // accepted.
        QTest::newRow("1.00") << QByteArray("#VANTORIS|1.00") << true;
        QTest::newRow("1.00 with extra field") << QByteArray("#VANTORIS|1.00|x") << true;
        QTest::newRow("1.0") << QByteArray("#VANTORIS|1.0") << false;
        QTest::newRow("2.00") << QByteArray("#VANTORIS|2.00") << false;
        QTest::newRow("space before the version") << QByteArray("#VANTORIS| 1.00") << false;
        QTest::newRow("no header") << QByteArray("#COMMENT") << true;
    }

    void version()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, result);
        ImportRun r;
        // The header counts here even in the middle of the file: the language before it stays
        // stored, the one after a refused version does not arrive.
        QVERIFY(r.run("#LANGUAGES\n1|E|1\n" + header + "\n2|F|1\n"));
        QCOMPARE(r.result, result);
        QCOMPARE(r.hasLog(), result);
        if (!result) {
            QCOMPARE(r.prompter.shown.size(), 1);
            QCOMPARE(r.prompter.shown.first().text, QStringLiteral("Incompatible format of data file, import stopped"));
            QCOMPARE(r.prompter.shown.first().icon, common::MessageIcon::Exclamation);
            QCOMPARE(r.query("select ID from Languages"), QStringList({"1"}));
        }
    }

    void unreadableFiles_data()
    {
        // Chooses the path built in unreadableFiles(): 0 leaves it without a file, 1 makes a
        // folder there, 2 writes half of a gzip file.
        QTest::addColumn<int>("kind");
        QTest::newRow("missing file") << 0;
        QTest::newRow("a folder") << 1;
        QTest::newRow("truncated gzip") << 2;
    }

    void unreadableFiles()
    {
        QFETCH(int, kind);
        ImportRun r;
        QString path = r.dir.filePath(QStringLiteral("missing.dat"));
        if (kind == 1) {
            path = r.dir.filePath(QStringLiteral("folder"));
            QVERIFY(QDir(r.dir.path()).mkdir(QStringLiteral("folder")));
        } else if (kind == 2) {
            path = r.dir.filePath(QStringLiteral("va.gz"));
            QByteArray content = "#LANGUAGES\n";
            for (int i = 1; i <= 3000; ++i)
                content += QByteArray::number(i) + "|Language number " + QByteArray::number(i * 31) + "|1\n";
            QVERIFY(writeGzipFile(path, content));
            QByteArray bytes = readFile(path);
            // Half of the file still starts as valid gzip, so the error can be found only once the
            // data run out.
            bytes.chop(bytes.size() / 2);
            QVERIFY(writeFile(path, bytes));
        }
        // True here says that the connection was closed; the failed import is in r.result.
        QVERIFY(r.runFile(path));
        QVERIFY(!r.result);
        QVERIFY(!r.hasLog());
        QCOMPARE(r.prompter.texts(), QStringList({"Error reading data file"}));
        QCOMPARE(r.prompter.shown.first().icon, common::MessageIcon::Exclamation);
    }

    void gzipAndPlainAlike()
    {
        ImportRun plain;
        ImportRun gz;
        QVERIFY(plain.run(sample));
        QVERIFY(gz.run(sample, true));
        QVERIFY(gz.result);
        // The letter in front keeps the tables apart in the sorted list, and null fills the tables
        // with fewer columns, as union needs equal numbers.
        const QString all = QStringLiteral(
            "select 'L', ID, LanguageName, Display, null from Languages union all "
            "select 'T', TitleRef, LanguageCode, TitleName, TitleNameSearch from Titles union all "
            "select 'S', SentenceRef, LanguageCode, SentenceName, null from Sentences union all "
            "select 'C', Reference, SentenceRef, DisplayOrder, null from SentenceCodes union all "
            "select 'U', ID, ADRClass, Reference, DefaultValue from Substances order by 1, 2, 3");
        QCOMPARE(gz.query(all), plain.query(all));
        QCOMPARE(gz.log(), plain.log());
    }

    void longTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("warned");
        // The limit of 255 counts characters, not bytes: 247 Cyrillic letters take 494 bytes in
        // UTF-8 and are kept whole.
        const QString a255(255, QLatin1Char('A'));
        QTest::newRow("255 kept") << a255 << a255 << false;
        QTest::newRow("300 cut") << QString(300, QLatin1Char('N')) << QString(255, QLatin1Char('N')) << true;
        // A pair of surrogates across the limit is not split.
        // More bytes than a single-byte line may hold, as many characters as it may.
        QTest::newRow("Cyrillic 247 kept") << QStringLiteral("Ж").repeated(247) << QStringLiteral("Ж").repeated(247)
                                           << false;
        // 127 pairs are 254 characters, and one more Ω makes 255.
        QTest::newRow("Greek 300 cut") << QStringLiteral("Ωω").repeated(150) << QStringLiteral("Ωω").repeated(127) + "Ω"
                                       << true;
        // Each sign takes two UTF-16 units. A cut at 255 would keep half of the first one, so the
        // title ends at 254.
        QTest::newRow("surrogate pair at the limit")
            << QString(254, QLatin1Char('A')) + QStringLiteral("🔥🔥") << QString(254, QLatin1Char('A')) << true;
    }

    void longTitles()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(bool, warned);
        // The log repeats the whole line, not the cut title, and a warning does not count as a
        // skipped line.
        const QByteArray line = "10|1|" + name.toUtf8();
        ImportRun r;
        QVERIFY(r.run("#SUBSTANCETITLES\n" + line + "\n"));
        QCOMPARE(r.query("select TitleName from Titles"), QStringList({stored}));
        const QByteArray warning = "Line 2\t" + line + "\r\n\tWarning! - Line is too long. First 255 characters saved.\r\n";
        QCOMPARE(r.log(), (warned ? warning : QByteArray()) + "\r\n\r\n2 lines read, 0 lines skipped.\r\n");
    }

    // A language's thirteen UI texts share one row; each may be as long as a line allows, in
    // characters of three bytes: the row (about 19,000 bytes) is within what a connection may
    // write, and every text is kept.
    void longUiTextsShareOneRow()
    {
        QByteArray data = "#SUBSTANCECARDTITLE\n";
        // 480 characters and a prefix of at most 5 give 485. In UTF-8 each text takes 1440 bytes,
        // and thirteen take 18,720.
        const QString text = QStringLiteral("危").repeated(480);
        for (int n = 1; n <= 13; ++n)
            data += QByteArray::number(n) + "|1|" + text.toUtf8() + "\n";
        ImportRun r;
        QVERIFY(r.run(data));
        QVERIFY(r.result);
        QCOMPARE(r.log(), QByteArray("\r\n\r\n14 lines read, 0 lines skipped.\r\n"));
        QCOMPARE(r.query("select length(Substance), length(PG) from UITextStrings"), QStringList{"480|480"});
    }

    void searchForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("form");
        // Each lower-case letter becomes one ~ while capitals, digits and signs stay, so the
        // search form has as many characters as the name.
        QTest::newRow("capitals kept") << QStringLiteral("ACETONE, 2-BUTANOL (90%)") << QStringLiteral("ACETONE, 2-BUTANOL (90%)");
        QTest::newRow("lower case") << QStringLiteral("Aceton") << QStringLiteral("A~~~~~");
        QTest::newRow("accents") << QStringLiteral("Éthanol é É") << QStringLiteral("É~~~~~~ ~ É");
        // The capital form of ß would be two letters; a single ~ keeps later characters at their
        // places.
        QTest::newRow("sharp s keeps the length") << QStringLiteral("Straße") << QStringLiteral("S~~~~~");
        QTest::newRow("Greek and Cyrillic") << QStringLiteral("Αβ Жж") << QStringLiteral("Α~ Ж~");
        QTest::newRow("signs and digits") << QStringLiteral("1,2-ÄÖÜ/ß%'") << QStringLiteral("1,2-ÄÖÜ/~%'");
    }

    void searchForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, form);
        ImportRun r;
        QVERIFY(r.run("#SUBSTANCETITLES\n7|1|" + name.toUtf8() + "\n"));
        QCOMPARE(r.query("select TitleNameSearch from Titles"), QStringList({form}));
    }

    // Outside text reaches the database only as values: it is stored exactly, and runs nothing.
    void hostileTextsStoredExactly()
    {
        // Holds quotes, SQL, markup, backslashes and placeholders, but no |, which would split the
        // field.
        const QString hostile =
            QStringLiteral("O'Neil \"x\" 100% \\n \\' <b>bold</b> {\\rtf1} '); drop table Titles; -- %s %1 ☢");
        QByteArray content = "#LANGUAGES\n1|" + hostile.toUtf8() + "|1\n";
        content += "#SUBSTANCETITLES\n1|1|" + hostile.toUtf8() + "\n";
        content += "#SUBSTANCECARDTITLE\n8|1|" + hostile.toUtf8() + "\n";
        content += "#SENTENCES\n" + hostile.toUtf8() + "|x|1|" + hostile.toUtf8() + "\n";
        // The second field has exactly four characters, so the cut for card sentences leaves it
        // whole.
        content += "#CARDS\n" + hostile.toUtf8() + "|'; d\n";
        content += "#SUBSTANCES\n1|" + hostile.toUtf8() + "|Yes|" + hostile.toUtf8() + "|x|a|b|c|d|1\n";
        ImportRun r;
        QVERIFY(r.run(content));
        QCOMPARE(r.log(), QByteArray("\r\n\r\n12 lines read, 0 lines skipped.\r\n"));
        QCOMPARE(r.query("select LanguageName from Languages"), QStringList({hostile}));
        QCOMPARE(r.query("select TitleName from Titles"), QStringList({hostile}));
        QCOMPARE(r.query("select TAV from UITextStrings"), QStringList({hostile}));
        // The comparison gives 1 if both columns hold the same text, so the reference is stored
        // uncut here.
        QCOMPARE(r.query("select SentenceRef = SentenceName, SentenceName from Sentences"),
                 QStringList({"1|" + hostile}));
        QCOMPARE(r.query("select Reference, SentenceRef from SentenceCodes"), QStringList({hostile + "|'; d"}));
        QCOMPARE(r.query("select Reference, HIN from Substances"), QStringList({hostile + "|" + hostile}));
    }

    // A failing line writes nothing; the lines after it are read as usual.
    void rejectedLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("summary");
        // The database would not stop this record: the date's row has language 0 and this one
        // language 1, so the keys differ. The import itself has to refuse it.
        QTest::newRow("sentence under the date's reference")
            << QByteArray("#DATE|01-07-2003\n#SENTENCES\nddd|x|1|31-12-2099\nA1|x|1|Keep upwind\n")
            << "select SentenceRef, LanguageCode, SentenceName from Sentences order by rowid"
            << QStringList{"ddd|0|01-07-2003", "A1|1|Keep upwind"} << QByteArray("4 lines read, 1 lines skipped.");
        QTest::newRow("NUL byte") << QByteArrayLiteral("#LANGUAGES\n1|AB\0CD|1\n2|EF|1\n")
                                  << "select ID, LanguageName from Languages" << QStringList{"2|EF"}
                                  << QByteArray("3 lines read, 1 lines skipped.");
    }

    void rejectedLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, summary);
        ImportRun r;
        QVERIFY(r.run(content));
        QVERIFY(r.result);
        QCOMPARE(r.query(sql), rows);
        QVERIFY2(r.log().endsWith("\r\n\r\n" + summary + "\r\n"), r.log().constData());
    }

    void windows1252Lines()
    {
        ImportRun r;
        // E7 is ç in Windows-1252 but no valid UTF-8 before a plain letter, and such a byte
        // decides for the whole file. C3 A7, ç in UTF-8, therefore becomes Ã§.
        QVERIFY(r.run("#LANGUAGES\n1|Fran\xe7" "ais|1\n2|Fran\xc3\xa7" "ais|1\n3|\x80 \x93quoted\x94|1\n"));
        // The file is not UTF-8 throughout, so its UTF-8 line is read as Windows-1252 too.
        QCOMPARE(r.query("select LanguageName from Languages order by ID"),
                 QStringList({"Français", "FranÃ§ais", "€ “quoted”"}));
    }

    // Random bytes, plain and compressed, are read to their end without a crash.
    void binaryJunk_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::newRow("plain") << false;
        QTest::newRow("gzip") << true;
    }

    void binaryJunk()
    {
        QFETCH(bool, gzip);
        QByteArray junk(300000, Qt::Uninitialized);
        // The fixed seed makes the same bytes each time, so a failure can be repeated.
        QRandomGenerator gen(7);
        for (char& c : junk)
            c = char(gen.bounded(256));
        // Some section lines, so that records are tried and fail.
        junk.replace(1000, 12, "\n#SENTENCES\n");
        junk.replace(200000, 12, "\n#SUBSTANCES\n");
        ImportRun r;
        QVERIFY(r.run(junk, gzip));
        QVERIFY(r.result);
        QVERIFY(r.log().endsWith(" lines skipped.\r\n"));
    }

    // A 100 MB line without line end is read in pieces; each piece is a record that fails.
    void hugeLine()
    {
        QByteArray content = "#SENTENCES\n";
        // Compressed, this shrinks to a small file on disk, but it is read at full length.
        content += QByteArray(100 * 1024 * 1024, 'x');
        ImportRun r;
        QVERIFY(r.run(content, true));
        // The log repeats every piece and so is larger than the data; the data are released before
        // it is read.
        content.clear();
        QVERIFY(r.result);
        // Rounds up: 104,857,600 characters in pieces of 498 are 210,557 full ones and a last one
        // of 214, so 210,558 pieces. The section line makes one more line read.
        const qint64 pieces = (100 * 1024 * 1024 + 497) / 498;
        const QByteArray log = r.log();
        QVERIFY(log.endsWith("\r\n\r\n" + QByteArray::number(pieces + 1) + " lines read, " + QByteArray::number(pieces)
                             + " lines skipped.\r\n"));
        QCOMPARE(log.count("\tnot enough fields\r\n"), pieces);
    }

    void createDatabaseFromDataBuildsAFile()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QString error;
        QVERIFY2(createDatabaseFromData(path, sample, &error), qPrintable(error));
        // The helper must put the current directory back if it changes it.
        QCOMPARE(QDir::currentPath(), before);
        QCOMPARE(rows(path, QStringLiteral("select count(*) from Substances")), QStringList({"2"}));
        // The refusal's message comes back as the error text.
        QVERIFY(!createDatabaseFromData(dir.filePath(QStringLiteral("v2.mdb")), "#VANTORIS|2.00\n", &error));
        QVERIFY(error.contains(QStringLiteral("Incompatible format")));
    }
};

QTEST_GUILESS_MAIN(TestImporter)
#include "tst_importer.moc"
