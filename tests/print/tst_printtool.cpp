#include "db/Connection.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// vantoris-tool print, end to end: the printouts written to PDF files, read back with poppler.
class TestPrintTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void substanceListPdf();
    void cardsOnePerPage();
    void failedRunKeepsAnEarlierFile_data();
    void failedRunKeepsAnEarlierFile();

private:
    int run(const QStringList& args, QString* out = nullptr);
    QString pdfText(const QString& pdf, int* pages);
    QTemporaryDir m_dir;
    QString m_db;
    QString m_brokenDb; // one substance without a UN number
    QString m_tool;
};

void TestPrintTool::initTestCase()
{
    m_tool = QDir(qEnvironmentVariable("VANTORIS_BIN_DIR")).filePath(QStringLiteral("vantoris-tool"));
    if (!QFileInfo::exists(m_tool) && !QFileInfo::exists(m_tool + QStringLiteral(".exe")))
        QSKIP("vantoris-tool is not built");
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    const QByteArray data =
        testsupport::readFile(QDir(testsupport::sourceDir()).filePath(QStringLiteral("data/va-demo.dat")));
    QVERIFY(!data.isEmpty());
    QString error;
    QVERIFY2(testsupport::createDatabaseFromData(m_db, data, &error), qPrintable(error));
    {
        // A language the database lists without a name in it: a printout in it has nothing to print.
        db::Connection c;
        QVERIFY(c.open(m_db));
        QVERIFY(c.exec(QStringLiteral("INSERT INTO Languages VALUES (99, 'No names', 0)")));
    }
    m_brokenDb = m_dir.filePath(QStringLiteral("broken.db"));
    QVERIFY(QFile::copy(m_db, m_brokenDb));
    db::Connection broken;
    QVERIFY(broken.open(m_brokenDb));
    QVERIFY(broken.exec(QStringLiteral("UPDATE Substances SET NumberValue = NULL "
                                       "WHERE ID = (SELECT MIN(ID) FROM Substances)")));
}

int TestPrintTool::run(const QStringList& args, QString* out)
{
    QProcess process;
    process.start(m_tool, QStringList{QStringLiteral("print")} + args);
    if (!process.waitForFinished(120000))
        return -1;
    if (out)
        *out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString TestPrintTool::pdfText(const QString& pdf, int* pages)
{
    const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString text = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QProcess p;
    p.start(info, {pdf});
    p.waitForFinished();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    *pages = m.hasMatch() ? m.captured(1).toInt() : -1;
    p.start(text, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestPrintTool::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fileWritten");
    QTest::addColumn<QString>("says");
    QTest::newRow("no pdf") << QStringList{"DB", "--choice", "0"} << 2 << false << "usage:";
    QTest::newRow("choice out of range") << QStringList{"DB", "--choice", "5", "--pdf", "OUT"} << 2 << false << "usage:";
    QTest::newRow("bad order") << QStringList{"DB", "--choice", "2", "--order", "x", "--pdf", "OUT"} << 2 << false << "usage:";
    QTest::newRow("selected without criteria") << QStringList{"DB", "--choice", "3", "--pdf", "OUT"} << 2 << false << "usage:";
    QTest::newRow("no such database") << QStringList{"missing.db", "--choice", "0", "--pdf", "OUT"} << 1 << false
                                       << "The database could not be opened!";
    QTest::newRow("empty selection") << QStringList{"DB", "--choice", "4", "--un", "9999", "--pdf", "OUT"} << 1
                                     << false << "Nothing to print.";
    QTest::newRow("language without names") << QStringList{"DB", "--choice", "0", "--language", "99", "--pdf", "OUT"}
                                            << 1 << false << "Nothing to print.";
    // A language the database does not have is a usage error naming those it has.
    QTest::newRow("language not in the database")
        << QStringList{"DB", "--choice", "0", "--language", "77", "--pdf", "OUT"} << 2 << false
        << "the database has no language 77; its languages are";
    QTest::newRow("a substance without UN number")
        << QStringList{"BROKEN", "--choice", "2", "--pdf", "OUT"} << 1 << false << "The printout stopped: Substance";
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
    QFile::remove(out);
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
    QCOMPARE(QFileInfo::exists(out), fileWritten);
    QVERIFY2(text.contains(says), qPrintable(text));
}

void TestPrintTool::substanceListPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    db::Connection c;
    QVERIFY(c.open(m_db, db::Connection::OpenMode::ReadOnly));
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
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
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
    db::Statement count = c.prepare(QStringLiteral(
        "SELECT count(DISTINCT Reference) FROM Substances WHERE Reference IS NOT NULL AND Reference <> ''"));
    QVERIFY(count.next());
    const int cards = int(count.integer(0));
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
    QTest::addColumn<QStringList>("args");
    QTest::newRow("stopped on a substance without UN number") << QStringList{"BROKEN", "--choice", "2", "--order", "1"};
    QTest::newRow("nothing to print") << QStringList{"DB", "--choice", "0", "--language", "99"};
}

void TestPrintTool::failedRunKeepsAnEarlierFile()
{
    QFETCH(QStringList, args);
    const QString out = m_dir.filePath(QStringLiteral("earlier.pdf"));
    QFile earlier(out);
    QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    earlier.write("earlier printout");
    earlier.close();
    args.first() = args.first() == QLatin1String("BROKEN") ? m_brokenDb : m_db;
    QCOMPARE(run(args << QStringLiteral("--pdf") << out), 1);
    // Pages are written as the run goes, but only a complete printout takes the file's place.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier printout"));
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("earlier.pdf*")}, QDir::Files | QDir::Hidden).size(), 1);
}

QTEST_GUILESS_MAIN(TestPrintTool)
#include "tst_printtool.moc"
