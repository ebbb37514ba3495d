#include "app/DateText.h"
#include "app/Prompter.h"
#include "db/Database.h"
#include "update/Importer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

using namespace testsupport;

namespace {

// The rows of a query as "a|b|c" texts, null shown as "<null>".
QStringList rows(const QString& dbPath, const QString& sql)
{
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
    bool result = false;

    QString dbPath() const { return dir.filePath(QStringLiteral("Vantori.tmp")); }
    QString logPath() const { return dir.filePath(QStringLiteral("import.log")); }
    QByteArray log() const { return readFile(logPath()); }
    bool hasLog() const { return QFile::exists(logPath()); }
    QStringList query(const QString& sql) const { return rows(dbPath(), sql); }

    bool run(const QByteArray& content, bool gzip = false, const QDate& currentDate = QDate(2003, 1, 1))
    {
        const QString dataPath = dir.filePath(gzip ? QStringLiteral("va1.gz") : QStringLiteral("va1.dat"));
        if (!(gzip ? writeGzipFile(dataPath, content) : writeFile(dataPath, content)))
            return false;
        return runFile(dataPath, currentDate);
    }

    bool runFile(const QString& dataPath, const QDate& currentDate = QDate(2003, 1, 1))
    {
        if (!QFile::exists(dbPath()) && !createEmptyDatabase(dbPath()))
            return false;
        db::Connection connection;
        if (!connection.open(dbPath()))
            return false;
        connection.close(); // the import reopens a closed connection on its path
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        result = update::importDataFile(connection, dataPath, progress, prompter, currentDate);
        QDir::setCurrent(previous);
        return !connection.isOpen();
    }
};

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

class TestImporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QDir::current().exists()); }

    void importsEveryRecordKind()
    {
        ImportRun r;
        QVERIFY(r.run(sample));
        QVERIFY(r.result);
        QCOMPARE(r.query("select ID, LanguageName, Display from Languages order by ID"),
                 QStringList({"1|English|-1", "2|Deutsch|0"}));
        QCOMPARE(r.query("select TitleRef, LanguageCode, TitleName, TitleNameSearch from Titles order by LanguageCode"),
                 QStringList({"10|1|ACETONE|ACETONE", "10|2|Aceton|A~~~~~"}));
        QCOMPARE(r.query("select LanguageCode, Substance, Title, \"Default\", PG from UITextStrings order by 1"),
                 QStringList({"1|Name|<null>|Default|<null>", "2|<null>|<null>|<null>|VG"}));
        QCOMPARE(r.query("select SentenceRef, LanguageCode, SentenceName from Sentences order by rowid"),
                 QStringList({"ddd|0|01-07-2003", "A1|1|Keep upwind"}));
        QCOMPARE(r.query("select * from SentenceCodes order by DisplayOrder"),
                 QStringList({"C-1|A1|0", "C-1|A2|1", "C-1|LONG|2"}));
        QCOMPARE(r.query("select ID, TitleRef, NumberValue, HIN, Label, Class, Reference, DefaultValue, CC, PG, "
                         "ADRClass from Substances order by ID"),
                 QStringList({"1|10|1090|33|3|3|C-1|-1|F1|II|3, F1, II", "2|10|1091|33|3|3|C-1|0|F1||3, F1"}));
        QCOMPARE(r.log(), QByteArray("\r\n\r\n20 lines read, 0 lines skipped.\r\n"));
        QVERIFY(r.prompter.shown.isEmpty());
    }

    void createDatabaseFromDataBuildsAFile()
    {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        const QString path = dir.filePath(QStringLiteral("Vantori.mdb"));
        QString error;
        QVERIFY2(createDatabaseFromData(path, sample, &error), qPrintable(error));
        QCOMPARE(QDir::currentPath(), before);
        QCOMPARE(rows(path, QStringLiteral("select count(*) from Substances")), QStringList({"2"}));
    }
};

QTEST_GUILESS_MAIN(TestImporter)
#include "tst_importer.moc"
