#include "update/UpdateWorkflow.h"

#include "common/DateText.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

#include <sqlite3.h>

using namespace update;

namespace {

// Stands in for the main window and the progress window: records every poll, message and
// connection, answers the questions from a script and stops at a chosen status text.
class FakeHost : public UpdateHost
{
public:
    bool reportProgress(const QString& text) override
    {
        statuses << text;
        return !stopAt.isEmpty() && text == stopAt;
    }
    common::Prompter& prompter() override { return scripted; }
    QString chooseDataFile() override
    {
        ++fileDialogs;
        return dataFile;
    }
    void connectDatabase(const QString& path) override
    {
        connects << QFileInfo(path).fileName();
        // Like the main window: the date of the connected file becomes the program's date.
        date = connectedDatabaseDate(path, date);
    }
    QDate currentDatabaseDate() const override { return date; }
    bool confirmChanges(const ChangeSummary& summary) override
    {
        summaries << summary;
        return confirmAnswer;
    }

    ScriptedPrompter scripted;
    QList<ChangeSummary> summaries;
    bool confirmAnswer = true;
    QStringList statuses;
    QStringList connects;
    QString stopAt;
    QString dataFile;
    QDate date;
    int fileDialogs = 0;
};

enum class Setup {
    Plain,
    ReadOnlyFolder,
    WorkingCopyIsFolder,
    InvalidDatabase,
    TrappedDatabase,
    AllBackupsTaken,
    LeftoversOfBrokenRun,
    TwoBackups,
    DamagedCompaction, // the compaction writes a file with a damaged page
};
enum class Mdb { Old, New };
// What "Vantori.tmp" holds after the run.
enum class Work { None, Copy, Emptied, PartlyFilled, NewData };

const QString oldDate = QStringLiteral("01-02-2004");

QByteArray dataFileText(const QString& date)
{
    QByteArray text = "#VANTORIS|1.00\n#DATE|" + date.toLatin1()
        + "\n#LANGUAGES\n1|English|1\n2|Deutsch|1\n#SUBSTANCETITLES\n10|1|ACETONE\n10|2|ACETON\n"
          "#SUBSTANCECARDTITLE\n1|1|Substance\n#SENTENCES\n";
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("A%1|x|1|Sentence %1\n").arg(i).toLatin1();
    text += "#CARDS\nC-1|A1,A2\n#SUBSTANCES\n1090|C-1|Yes|33|x|3|II|F1|3|10\n";
    return text;
}

bool makeOldDatabase(const QString& path)
{
    if (!testsupport::createEmptyDatabase(path))
        return false;
    db::Connection c;
    return c.open(path)
        && c.exec(QStringLiteral("insert into Sentences values ('ddd', 0, '%1');"
                                 "insert into Sentences values ('OLD', 1, 'the old database');"
                                 "insert into Languages values (7, 'Old language', -1);")
                      .arg(oldDate));
}

// The number of rows of `table` in `path` that match `where`; -1 when it cannot be read.
int rows(const QString& path, const QString& table, const QString& where = QStringLiteral("1=1"))
{
    db::Connection c;
    if (!c.open(path, db::Connection::OpenMode::ReadOnly))
        return -1;
    db::Statement s = c.prepare(QStringLiteral("select count(*) from %1 where %2").arg(table, where));
    return s.next() ? int(s.integer(0)) : -1;
}

bool isNewDatabase(const QString& path, const QString& date)
{
    return db::checkDatabase(path) && rows(path, QStringLiteral("Sentences"), QStringLiteral("SentenceRef='OLD'")) == 0
        && rows(path, QStringLiteral("Languages"), QStringLiteral("ID=7")) == 0
        && rows(path, QStringLiteral("Sentences"), QStringLiteral("SentenceRef='ddd' and SentenceName='%1'").arg(date)) == 1;
}

bool isEmptied(const QString& path)
{
    for (const char* table : {"Languages", "SentenceCodes", "Sentences", "Substances", "Titles", "UITextStrings"}) {
        if (rows(path, QLatin1String(table)) != 0)
            return false;
    }
    return true;
}

QStringList backupsIn(const QString& folder)
{
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QRegularExpression(QStringLiteral("^Vantori\\.\\d{3}$")).match(name).hasMatch())
            names << name;
    }
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Mdb)
Q_DECLARE_METATYPE(Work)

class TestUpdateWorkflow : public QObject
{
    Q_OBJECT

    testsupport::TemporarySettings m_settings;

private slots:
    void outcomes_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("fileDate");     // date line of the data file; empty: the user cancels the file dialog
        QTest::addColumn<QList<bool>>("answers");  // answers to the questions, in order
        QTest::addColumn<QString>("stopAt");       // status text at which Stop is confirmed
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("connects");
        QTest::addColumn<Mdb>("mdb");
        QTest::addColumn<QStringList>("backups");  // backups afterwards
        QTest::addColumn<Work>("work");

        const QStringList none;
        const QString success = QStringLiteral("Vantori.000");
        QTest::newRow("success") << Setup::Plain << "01-07-2005" << QList<bool>{} << QString() << true << none
                                 << QStringList{"Vantori.000", "Vantori.mdb"} << Mdb::New << QStringList{success}
                                 << Work::None;
        QTest::newRow("older data accepted with Yes")
            << Setup::Plain << "01-01-2004" << QList<bool>{true} << QString() << true
            << QStringList{"The data in selected file are older then you use now, do you want to switch using it anyway?"}
            << QStringList{"Vantori.000", "Vantori.mdb"} << Mdb::New << QStringList{success} << Work::None;
        QTest::newRow("cancel in the file dialog")
            << Setup::Plain << QString() << QList<bool>{} << QString() << false
            << QStringList{"No data file selected!"} << none << Mdb::Old << none << Work::Emptied;
        QTest::newRow("stop confirmed during the import")
            << Setup::Plain << "01-07-2005" << QList<bool>{} << "Importing data, line 10" << false << none << none
            << Mdb::Old << none << Work::PartlyFilled;
        QTest::newRow("stop confirmed at the first poll")
            << Setup::Plain << "01-07-2005" << QList<bool>{} << "Copying existing database" << false << none << none
            << Mdb::Old << none << Work::None;
        QTest::newRow("stop confirmed before the connect")
            << Setup::Plain << "01-07-2005" << QList<bool>{} << "Trying to connect new database" << false << none
            << none << Mdb::Old << QStringList{success} << Work::NewData;
        QTest::newRow("stop while renaming is not consulted")
            << Setup::Plain << "01-07-2005" << QList<bool>{} << "Renaming new database" << true << none
            << QStringList{"Vantori.000", "Vantori.mdb"} << Mdb::New << QStringList{success} << Work::None;
        QTest::newRow("import answered False: older data declined")
            << Setup::Plain << "01-01-2004" << QList<bool>{false} << QString() << false
            << QStringList{"The data in selected file are older then you use now, do you want to switch using it anyway?"}
            << none << Mdb::Old << none << Work::Emptied;
        QTest::newRow("read-only program folder")
            << Setup::ReadOnlyFolder << "01-07-2005" << QList<bool>{} << QString() << false
            << QStringList{"Error copying existing database:\r\ncannot create"} << none << Mdb::Old << none
            << Work::None;
        QTest::newRow("working copy name taken by a folder")
            << Setup::WorkingCopyIsFolder << "01-07-2005" << QList<bool>{} << QString() << false
            << QStringList{"Error copying existing database:\r\n"} << none << Mdb::Old << none << Work::None;
        QTest::newRow("database fails the probe")
            << Setup::InvalidDatabase << "01-07-2005" << QList<bool>{} << QString() << false
            << QStringList{"Error copying existing database:\r\nInvalid data"} << none << Mdb::Old << none
            << Work::Copy;
        // The import empties Titles first: the file's trigger would run on the update's writes.
        QTest::newRow("database carries a trigger")
            << Setup::TrappedDatabase << "01-07-2005" << QList<bool>{} << QString() << false
            << QStringList{"Error copying existing database:\r\nInvalid data"} << none << Mdb::Old << none
            << Work::Copy;
        QTest::newRow("all 1000 backups taken")
            << Setup::AllBackupsTaken << "01-07-2005" << QList<bool>{} << QString() << false
            << QStringList{"Error making database backup:\r\nAll backup names from Vantori.000 to Vantori.999 are taken."}
            << none << Mdb::Old << QStringList{} << Work::NewData;
        QTest::newRow("leftovers of a broken run")
            << Setup::LeftoversOfBrokenRun << "01-07-2005" << QList<bool>{} << QString() << true << none
            << QStringList{"Vantori.000", "Vantori.mdb"} << Mdb::New << QStringList{success} << Work::None;
        QTest::newRow("compacted file fails the integrity check")
            << Setup::DamagedCompaction << "01-07-2005" << QList<bool>{} << QString() << false
            << QStringList{"Error compacting database:\r\nThe compacted database failed its integrity check:\r\n"}
            << none << Mdb::Old << none << Work::NewData;
        QTest::newRow("first free backup number")
            << Setup::TwoBackups << "01-07-2005" << QList<bool>{} << QString() << true << none
            << QStringList{"Vantori.001", "Vantori.mdb"} << Mdb::New
            << QStringList{"Vantori.000", "Vantori.001", "Vantori.002"} << Work::None;
    }

    void outcomes()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, fileDate);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, stopAt);

        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString mdbPath = dir.filePath(QStringLiteral("Vantori.mdb"));
        const QString workPath = dir.filePath(QStringLiteral("Vantori.tmp"));
        if (setup == Setup::InvalidDatabase) {
            // A database that lacks the Languages table fails the probe.
            db::Connection c;
            QVERIFY(c.open(mdbPath, db::Connection::OpenMode::ReadWriteCreate));
            QVERIFY(c.exec(QStringLiteral("create table Titles (TitleRef, LanguageCode, TitleName, TitleNameSearch)")));
        } else {
            QVERIFY(makeOldDatabase(mdbPath));
        }
        if (setup == Setup::TrappedDatabase) {
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(mdbPath).constData(), &raw), SQLITE_OK);
            const int rc = sqlite3_exec(raw, "create table Seen (x); create trigger Watch before delete on Titles "
                                             "begin insert into Seen values (old.TitleName); end;",
                                        nullptr, nullptr, nullptr);
            sqlite3_close(raw);
            QCOMPARE(rc, SQLITE_OK);
        }
        const QByteArray mdbBefore = testsupport::readFile(mdbPath);
        QMap<QString, QByteArray> backupsBefore;
        if (setup == Setup::WorkingCopyIsFolder)
            QVERIFY(QDir(folder).mkdir(QStringLiteral("Vantori.tmp")));
        if (setup == Setup::AllBackupsTaken) {
            for (int n = 0; n < backupCount; ++n)
                backupsBefore.insert(backupName(n), "backup " + QByteArray::number(n));
        }
        if (setup == Setup::TwoBackups) {
            backupsBefore.insert(QStringLiteral("Vantori.000"), "first");
            backupsBefore.insert(QStringLiteral("Vantori.002"), "third");
        }
        for (auto it = backupsBefore.cbegin(); it != backupsBefore.cend(); ++it)
            QVERIFY(testsupport::writeFile(dir.filePath(it.key()), it.value()));
        if (setup == Setup::LeftoversOfBrokenRun) {
            QVERIFY(testsupport::writeFile(workPath, "half a working copy"));
            QVERIFY(testsupport::writeFile(workPath + "-journal", "a journal of the broken run"));
            QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("Vantori.tmp1")), "half a compaction"));
        }
        const QString dataFile = dir.filePath(QStringLiteral("va2005.dat"));
        QVERIFY(testsupport::writeFile(dataFile, dataFileText(fileDate.isEmpty() ? QStringLiteral("01-07-2005") : fileDate)));
        const auto folderPermissions = QFile::permissions(folder);
        auto restorePermissions = qScopeGuard([&] { QFile::setPermissions(folder, folderPermissions); });
        if (setup == Setup::ReadOnlyFolder) {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QFile probe(dir.filePath(QStringLiteral("probe")));
            if (probe.open(QIODevice::WriteOnly)) // an administrator writes anyway
                QSKIP("this user can write in a read-only folder");
        }

        FakeHost host;
        host.dataFile = fileDate.isEmpty() ? QString() : dataFile;
        host.scripted.answers = answers;
        host.stopAt = stopAt;
        host.connectDatabase(mdbPath); // as the program does at start-up
        host.connects.clear();

        CompactDatabase compact;
        if (setup == Setup::DamagedCompaction) {
            compact = [](const QString& source, const QString& target, QString* error) {
                return db::compactInto(source, target, error)
                    && testsupport::damagePage(target, QStringLiteral("SubstancesByNumber"));
            };
        }

        QFETCH(bool, result);
        QCOMPARE(replaceDatabase(host, folder, compact), result);

        QFETCH(QStringList, messages);
        const QStringList shown = host.scripted.texts();
        QCOMPARE(shown.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(shown[i].startsWith(messages[i]), qPrintable(shown[i]));
        for (const auto& s : host.scripted.shown)
            QCOMPARE(s.icon, s.question ? common::MessageIcon::Question : common::MessageIcon::Exclamation);
        QFETCH(QStringList, connects);
        QCOMPARE(host.connects, connects);

        QFETCH(Mdb, mdb);
        if (mdb == Mdb::Old) {
            QCOMPARE(testsupport::readFile(mdbPath), mdbBefore);
        } else {
            QVERIFY(isNewDatabase(mdbPath, fileDate));
            QCOMPARE(host.date, common::parseDateText(fileDate).value());
        }

        QFETCH(QStringList, backups);
        if (setup != Setup::AllBackupsTaken)
            QCOMPARE(backupsIn(folder), backups);
        // Earlier backups are never touched; the new one is a copy of the old database.
        for (auto it = backupsBefore.cbegin(); it != backupsBefore.cend(); ++it)
            QCOMPARE(testsupport::readFile(dir.filePath(it.key())), it.value());
        for (const QString& name : backups) {
            if (!backupsBefore.contains(name))
                QCOMPARE(testsupport::readFile(dir.filePath(name)), mdbBefore);
        }

        QFETCH(Work, work);
        switch (work) {
        case Work::None:
            QVERIFY(!QFileInfo(workPath).isFile());
            break;
        case Work::Copy:
            QCOMPARE(testsupport::readFile(workPath), mdbBefore);
            break;
        case Work::PartlyFilled:
            QVERIFY(db::checkDatabase(workPath));
            QCOMPARE(rows(workPath, QStringLiteral("Sentences"), QStringLiteral("SentenceRef='OLD'")), 0);
            break;
        case Work::Emptied:
            QVERIFY(db::checkDatabase(workPath));
            QVERIFY(isEmptied(workPath));
            break;
        case Work::NewData:
            QVERIFY(isNewDatabase(workPath, fileDate));
            break;
        }
        // No compaction output and no half copy stays behind.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Vantori.tmp1"))));
        const QStringList parts = QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files);
        QVERIFY2(parts.isEmpty(), qPrintable(parts.join(QLatin1Char(' '))));
        if (setup != Setup::WorkingCopyIsFolder)
            QVERIFY(!QFileInfo::exists(workPath + "-journal"));
    }

    // Every stage polls with its status text, in order; stage 6 has none of its own.
    void statusTextsInOrder()
    {
        QTemporaryDir dir;
        QVERIFY(makeOldDatabase(dir.filePath(QStringLiteral("Vantori.mdb"))));
        const QString dataFile = dir.filePath(QStringLiteral("va.gz"));
        QVERIFY(testsupport::writeGzipFile(dataFile, dataFileText(QStringLiteral("01-07-2005"))));
        FakeHost host;
        host.dataFile = dataFile;
        host.date = common::parseDateText(oldDate).value();
        QVERIFY(replaceDatabase(host, dir.path()));
        QStringList stages = host.statuses;
        stages.removeIf([](const QString& s) { return s.startsWith(QLatin1String("Importing data, line ")); });
        QCOMPARE(stages, (QStringList{"Copying existing database", "Checking copied database", "Opening copied database",
                                      "Cleaning copied database", "Selecting data file",
                                      "Checking data file signature", "Compacting new database",
                                      "Checking new database", "Backing up database", "Trying to connect new database", "Renaming new database",
                                      "Restoring connections"}));
        QVERIFY(host.statuses.contains(QStringLiteral("Importing data, line 10")));
        QCOMPARE(host.fileDialogs, 1);
    }

    // The emptied working copy is the program's schema and nothing else: a large old database, its
    // free pages included, leaves no page behind for the import to read or the compaction to carry.
    void emptiedCopyKeepsNoOldPage()
    {
        QTemporaryDir dir;
        const QString mdbPath = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(makeOldDatabase(mdbPath));
        {
            db::Connection c;
            QVERIFY(c.open(mdbPath));
            QVERIFY(c.exec(QStringLiteral(
                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) "
                "INSERT INTO Titles SELECT x, 1, 'OLD ' || hex(randomblob(60)), 'OLD' FROM n;"
                "INSERT INTO Sentences SELECT 'F' || x, 2, hex(randomblob(500)) FROM (SELECT TitleRef AS x FROM Titles);"
                "DELETE FROM Sentences WHERE LanguageCode = 2;")));
            QVERIFY(c.pragmaValue(QStringLiteral("freelist_count")) > 100);
        }
        QVERIFY(QFileInfo(mdbPath).size() > 3'000'000);

        FakeHost host; // no data file: the update ends at the file dialog, the copy emptied
        QVERIFY(!replaceDatabase(host, dir.path()));
        const QString workPath = dir.filePath(QStringLiteral("Vantori.tmp"));
        QVERIFY(db::checkDatabase(workPath));
        QVERIFY(isEmptied(workPath));
        QVERIFY2(QFileInfo(workPath).size() < 100'000, qPrintable(QString::number(QFileInfo(workPath).size())));
        db::Connection c;
        QVERIFY(c.open(workPath, db::Connection::OpenMode::ReadOnly));
        QCOMPARE(c.pragmaValue(QStringLiteral("freelist_count")), 0);
    }

    // The gate between the check of the compacted copy and the backup: a database that cannot serve
    // is refused with the stage's message, a declined summary ends the update as a Stop does; in
    // both cases nothing is backed up or replaced. An accepted one is kept beside the backup.
    void gate_data()
    {
        QTest::addColumn<QByteArray>("body");   // the data file after its header and date
        QTest::addColumn<bool>("confirm");      // the host's answer to the summary
        QTest::addColumn<QString>("message");   // the stage's message; empty: none
        QTest::addColumn<bool>("replaced");
        const QByteArray usable = "#LANGUAGES\n1|English|1\n#SUBSTANCETITLES\n10|1|ACETONE\n"
                                  "#SUBSTANCECARDTITLE\n1|1|Substance\n#CARDS\nC-1|A1\n#SENTENCES\nA1|x|1|One\n"
                                  "#SUBSTANCES\n1090|C-1|Yes|33|x|3|II|F1|3|10\n";
        QTest::newRow("accepted") << usable << true << QString() << true;
        QTest::newRow("declined") << usable << false << QString() << false;
        QTest::newRow("no substance") << QByteArray("#LANGUAGES\n1|English|1\n#SUBSTANCECARDTITLE\n1|1|Substance\n")
                                      << true << "Error checking new database:\r\nThe new database holds no substance."
                                      << false;
        QTest::newRow("no language shown")
            << QByteArray(usable).replace("1|English|1", "1|English|0") << true
            << "Error checking new database:\r\nThe new database has no language to show" << false;
        QTest::newRow("no UI texts") << QByteArray(usable).replace("1|1|Substance", "1|2|Substanz") << true
                                     << "Error checking new database:\r\nThe new database has no UI texts" << false;
    }

    void gate()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, confirm);
        QTemporaryDir dir;
        const QString mdbPath = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(makeOldDatabase(mdbPath));
        const QByteArray before = testsupport::readFile(mdbPath);
        const QString dataFile = dir.filePath(QStringLiteral("va.dat"));
        QVERIFY(testsupport::writeFile(dataFile, "#VANTORIS|1.00\n#DATE|01-07-2005\n" + body));
        FakeHost host;
        host.dataFile = dataFile;
        host.confirmAnswer = confirm;
        host.date = common::parseDateText(oldDate).value();

        QFETCH(bool, replaced);
        QCOMPARE(replaceDatabase(host, dir.path()), replaced);
        QFETCH(QString, message);
        if (message.isEmpty()) {
            QVERIFY2(host.scripted.shown.isEmpty(), qPrintable(host.scripted.texts().join('|')));
            QCOMPARE(host.summaries.size(), 1);
            const ChangeSummary& summary = host.summaries.first();
            QCOMPARE(summary.before.date, QDate(2004, 2, 1));
            QCOMPARE(summary.after.date, QDate(2005, 7, 1));
            QCOMPARE(summary.after.substances, 1);
            QCOMPARE(summary.count(ChangeKind::Added), 1);
            // The old database showed language 7, which the new one does not.
            QCOMPARE(summary.warnings.size(), 1);
            QVERIFY2(summary.warnings.first().contains(QLatin1String("Old language (7)")), qPrintable(summary.warnings.first()));
        } else {
            QCOMPARE(host.scripted.texts().size(), 1);
            QVERIFY2(host.scripted.texts().first().startsWith(message), qPrintable(host.scripted.texts().first()));
            QVERIFY(host.summaries.isEmpty());
        }
        if (!replaced) {
            QCOMPARE(testsupport::readFile(mdbPath), before);
            QVERIFY(backupsIn(dir.path()).isEmpty());
            QVERIFY(host.connects.isEmpty());
            return;
        }
        QVERIFY(isNewDatabase(mdbPath, QStringLiteral("01-07-2005")));
        const QString text = QString::fromUtf8(testsupport::readFile(dir.filePath(QStringLiteral("Vantori.000.changes.txt"))));
        QVERIFY2(text.contains(QLatin1String("UN 1090  ACETONE")), qPrintable(text));
        QString error;
        const auto kept = lastChangeSummary(dir.path(), &error);
        QVERIFY2(kept, qPrintable(error));
        QCOMPARE(kept->after.substances, 1);
        QCOMPARE(kept->warnings, host.summaries.first().warnings);
        QCOMPARE(kept->substances.size(), 1);
        QCOMPARE(kept->substances.first().name, QStringLiteral("ACETONE"));
    }

    void backupNames()
    {
        QCOMPARE(backupName(0), QStringLiteral("Vantori.000"));
        QCOMPARE(backupName(42), QStringLiteral("Vantori.042"));
        QCOMPARE(backupName(999), QStringLiteral("Vantori.999"));
        QCOMPARE(compactedCopyName(), QStringLiteral("Vantori.tmp1"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateWorkflow)
#include "tst_updateworkflow.moc"
