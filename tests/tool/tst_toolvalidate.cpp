/*
 * Runs vantoris-tool validate on data files written for each case and checks the findings, the
 * summary line and the exit code. The contents come from two sources, one text with a known set of
 * faults and one without any, which single tests alter slightly. validate() writes the content to
 * a folder of its own, runs the program there and also makes sure that nothing else appears in
 * that folder.
 */
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QtTest>

using namespace testsupport;

namespace
{

// A data file with known faults; the comments give the line numbers the findings must carry.
const QByteArray faulty = QByteArrayLiteral(
    "#VANTORIS|1.00\n" // 1
    "#DATE|01-07-2025\n" // 2
    "#LANGUAGES\n" // 3
    "1|English|1\n" // 4  only card title 1
    "2|Deutsch|1\n" // 5  no UI texts
    "3|Hidden|0\n" // 6  not shown: no warnings
    "\n" // 7  empty line
    "#SUBSTANCETITLES\n" // 8
    "10|1|ACETONE\n" // 9
    "10|2|ACETON\n" // 10
    "20|1|AMMONIA\n" // 11
    "x|1|BROKEN\n" // 12 not a number
    "#SUBSTANCECARDTITLE\r\n" // 13 (CR LF counts as one line end)
    "1|1|Substance\n" // 14
    "14|1|Too far\n" // 15 no such UI text
    "#SENTENCES\n" // 16
    "A1|x|1|Keep away\n" // 17
    "A1|x|2|Abstand halten\n" // 18
    "A2|x|1|Wear protection\n" // 19 no German text
    "#CARDS\n" // 20
    "C-1|A1,A2\n" // 21
    "#SUBSTANCES\n" // 22
    "1090|C-1|Yes|33|x|3|II|F1|3|10\n" // 23
    "1005|C-9|Yes|2X8|x|2||2TC|2.3+8+11|20\n" // 24 no card, no German name, bad HIN, label 11
    "1090|C-1|Yes|33|x|3|II|F1|3|10\n" // 25 twice
    "1090|C-1"); // 26 too few fields, no line end

// A file without a fault: every card title, every name, every sentence.
QByteArray clean()
{
    // Titles 1 to 13 are all given because a shown language lacking some of them gets a warning;
    // 14 would already be an invalid id. The single sentence, card and substance refer to each
    // other, so nothing is left dangling.
    QByteArray text
        = "#VANTORIS|1.00\n#DATE|01-07-2025\n#LANGUAGES\n1|English|1\n#SUBSTANCETITLES\n10|1|ACETONE\n"
          "#SUBSTANCECARDTITLE\n";
    for (int i = 1; i <= 13; ++i)
        text += QByteArray::number(i) + "|1|Text " + QByteArray::number(i) + "\n";
    return text
        + "#SENTENCES\nA1|x|1|Keep away\n#CARDS\nC-1|A1\n#SUBSTANCES\n1090|C-1|Yes|33|x|3|II|F1|3|10\n";
}

} // namespace

// vantoris-tool validate: the import's reading of a data file, its findings in the form compilers use.
class TestToolValidate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    ToolResult validate(const QByteArray& content, const QStringList& extra = {}, bool gzip = false)
    {
        QTemporaryDir dir;
        // The program runs inside the folder and gets the bare name, which is why findings start
        // with "va.dat:" or "va.gz:" and not with a temporary path.
        const QString name = gzip ? QStringLiteral("va.gz") : QStringLiteral("va.dat");
        if (!(gzip ? writeGzipFile(dir.filePath(name), content) : writeFile(dir.filePath(name), content)))
            return ToolResult {};
        const ToolResult r = runProgram(toolPath(), QStringList { "validate", name } + extra,
            toolEnvironment(m_home.path()), 60000, dir.path());
        // Nothing written: no log, no database.
        if (QDir(dir.path()).entryList(QDir::Files) != QStringList { name })
            return ToolResult { -2, r.out, r.err };
        return r;
    }

private slots:
    void findingsWithTheirLines()
    {
        // The compressed file must give the same findings: line numbers count lines of the
        // unpacked text.
        for (const bool gzip : { false, true }) {
            const ToolResult r = validate(faulty, {}, gzip);
            const QString file = gzip ? QStringLiteral("va.gz") : QStringLiteral("va.dat");
            QCOMPARE(r.exitCode, 1);
            QStringList expected {
                ":7: error: Empty line",
                ":12: error: invalid integer value 'x'",
                ":15: error: invalid id value",
                ":26: error: not enough fields",
                ":4: warning: language English (1) has no card titles 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 "
                "(#SUBSTANCECARDTITLE)",
                ":5: warning: language Deutsch (2) is shown but has no UI texts (#SUBSTANCECARDTITLE)",
                ":21: warning: card C-1: sentence 'A2' has no text in Deutsch (2)",
                ":24: warning: UN 1005: card code 'C-9' has no card (#CARDS)",
                ":24: warning: UN 1005 has no name in Deutsch (2)",
                ":24: warning: UN 1005: '2X8' is not a valid hazard identification number",
                ":24: warning: UN 1005: no placard is drawn for the ADR label code '11'",
                ":25: warning: UN 1090 ACETONE is there twice (first on line 23)",
                "4 errors, 8 warnings",
            };
            // The summary in the last place carries no file name, so the loop stops before it.
            for (int i = 0; i < expected.size() - 1; ++i)
                expected[i].prepend(file);
            QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts), expected);
        }
    }

    void exitCodes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("last"); // the summary line, or the start of the message on stderr
        QTest::newRow("clean") << clean() << QStringList {} << 0 << "0 errors, 0 warnings";
        QTest::newRow("clean, strict")
            << clean() << QStringList { "--strict" } << 0 << "0 errors, 0 warnings";
        // Showing Deutsch without giving it any text makes three warnings: no UI texts, no text
        // for sentence A1 of card C-1, and no name for UN 1090.
        const QByteArray warned = clean().replace("1|English|1\n", "1|English|1\n2|Deutsch|1\n");
        QTest::newRow("warnings") << warned << QStringList {} << 0 << "0 errors, 3 warnings";
        // With --strict the same three warnings make the run fail; they are still counted as
        // warnings, not errors.
        QTest::newRow("warnings, strict")
            << warned << QStringList { "--strict" } << 1 << "0 errors, 3 warnings";
        QTest::newRow("wrong version") << QByteArray("#VANTORIS|2.00\n#LANGUAGES\n") << QStringList {} << 1
                                       << "va.dat:1: error: Incompatible format of data file, import stopped";
        QTest::newRow("unknown option")
            << clean() << QStringList { "--fast" } << 2 << "vantoris-tool validate:";
    }

    void exitCodes()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, extra);
        const ToolResult r = validate(content, extra);
        QFETCH(int, exitCode);
        QFETCH(QString, last);
        QCOMPARE(r.exitCode, exitCode);
        const QStringList lines = (exitCode == 2 ? r.err : r.out).split('\n', Qt::SkipEmptyParts);
        // The expected text may be at either end: the summary is the last line, but the version
        // error and the message on a wrong option come first, with more lines possibly following.
        QVERIFY2(!lines.isEmpty() && (lines.last().startsWith(last) || lines.first().startsWith(last)),
            qPrintable(r.out + r.err));
    }

    void usage()
    {
        // No file, two files and a file that does not exist all count as wrong use and give 2,
        // unlike faults found inside a file, which give 1.
        QCOMPARE(runProgram(toolPath(), { "validate" }, toolEnvironment(m_home.path())).exitCode, 2);
        QCOMPARE(
            runProgram(toolPath(), { "validate", "a.dat", "b.dat" }, toolEnvironment(m_home.path())).exitCode,
            2);
        QCOMPARE(runProgram(toolPath(), { "validate", m_home.filePath("missing.dat") },
                     toolEnvironment(m_home.path()))
                     .exitCode,
            2);
    }
};

QTEST_GUILESS_MAIN(TestToolValidate)
#include "tst_toolvalidate.moc"
