#include "support/TestSupport.h"

#include "db/Connection.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

// vantoris-tool update: the same stages as the window, driven from the command line.
class TestUpdateTool : public QObject
{
    Q_OBJECT

    struct Run {
        int exitCode;
        QString err;
        QString out;
    };

    Run tool(const QStringList& args, const QString& workingDir)
    {
        QProcess p;
        p.setWorkingDirectory(workingDir);
        p.start(qEnvironmentVariable("VANTORIS_BIN_DIR") + QStringLiteral("/vantoris-tool"),
                QStringList{QStringLiteral("update")} + args);
        if (!p.waitForFinished(120000))
            return {-1, QStringLiteral("did not finish"), QString()};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError()),
                QString::fromUtf8(p.readAllStandardOutput())};
    }

    QByteArray dataFile(const QByteArray& date)
    {
        return testsupport::minimalDataFile(date);
    }

private slots:
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("extra");  // arguments after the data file
        QTest::addColumn<QByteArray>("date");    // date line of the data file
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");    // expected on stderr
        QTest::addColumn<bool>("replaced");
        QTest::newRow("newer data") << QStringList{} << QByteArray("01-07-2005") << 0
                                    << "Database updated succesfully!\r\nNew database date: " << true;
        QTest::newRow("older data, no --yes")
            << QStringList{} << QByteArray("01-07-2003") << 1 << "[answered No; use --yes]" << false;
        // --yes answers the date question only; the summary's warning that the edition is not newer
        // holds the update unless --accept-warnings is given too.
        QTest::newRow("older data, --yes") << QStringList{"--yes"} << QByteArray("01-07-2003") << 1
                                           << "the summary has warnings; the database was not replaced" << false;
        QTest::newRow("older data, --yes --accept-warnings")
            << QStringList{"--yes", "--accept-warnings"} << QByteArray("01-07-2003") << 0 << "[answered Yes]" << true;
        QTest::newRow("unknown option") << QStringList{"--stop"} << QByteArray("01-07-2005") << 2
                                        << "usage: vantoris-tool update DATAFILE [--folder DIR] [--yes]" << false;
        QTest::newRow("dry run") << QStringList{"--dry-run"} << QByteArray("01-07-2005") << 0
                                 << "dry run; the database was not replaced" << false;
        QTest::newRow("dry run with a warning") << QStringList{"--dry-run", "--yes"} << QByteArray("01-07-2003") << 1
                                                << "the summary has warnings" << false;
    }

    void exitCodes()
    {
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, date);
        QTemporaryDir dir;
        const QString mdb = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(testsupport::createDatabaseFromData(mdb, dataFile("01-02-2004")));
        const QByteArray before = testsupport::readFile(mdb);
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("va.dat")), dataFile(date)));

        const Run run = tool(QStringList{QStringLiteral("va.dat"), QStringLiteral("--folder"), dir.path()} + extra,
                             dir.path());
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(testsupport::readFile(mdb) != before, replaced);
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("Vantori.000"))), replaced);
        if (exitCode != 2)
            QVERIFY(run.err.contains(QLatin1String("Copying existing database\n")));
        QVERIFY(!run.err.contains(QLatin1String("Are you sure?")));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no data file") << QStringList{};
        QTest::newRow("two data files") << QStringList{"va.dat", "vb.dat"};
        QTest::newRow("missing data file") << QStringList{"missing.dat"};
        QTest::newRow("missing folder") << QStringList{"va.dat", "--folder", "no-such-folder"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("va.dat")), dataFile("01-07-2005")));
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("vb.dat")), dataFile("01-07-2005")));
        const Run run = tool(args, dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QLatin1String("usage: vantoris-tool update")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // nothing made
    }

    // A folder given as the data file is named as such; nothing is made.
    void dataFileIsAFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("va.dat")));
        const Run run = tool({QStringLiteral("va.dat"), QStringLiteral("--folder"), dir.path()}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("'va.dat' is a folder, not a data file")), qPrintable(run.err));
        QVERIFY(!run.err.contains(QLatin1String("does not exist")));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A file that would empty the database is refused at the gate: exit 1, the reason named, the
    // database exactly as it was and no backup made.
    void refusesWhatCannotServe_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray full = dataFile("01-07-2005");
        QTest::newRow("junk") << QByteArray("hello world\n") << "The new database holds no substance.";
        QTest::newRow("empty file") << QByteArray() << "The new database holds no substance.";
        QTest::newRow("header and date only") << QByteArray("#VANTORIS|1.00\n#DATE|01-07-2005\n")
                                              << "The new database holds no substance.";
        QTest::newRow("cut inside #CARDS") << full.left(full.indexOf("#CARDS") + 9) << "The new database holds no substance.";
        QTest::newRow("no language shown") << QByteArray(full).replace("1|English|1", "1|English|0")
                                           << "The new database has no language to show";
    }

    void refusesWhatCannotServe()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString mdb = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(testsupport::createDatabaseFromData(mdb, dataFile("01-02-2004")));
        const QByteArray before = testsupport::fileSha256(mdb);
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("va.dat")), content));
        const Run run = tool({QStringLiteral("va.dat"), QStringLiteral("--folder"), dir.path(), QStringLiteral("--yes"),
                              QStringLiteral("--accept-warnings")},
                             dir.path());
        QFETCH(QString, reason);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Error checking new database:\r\n") + reason), qPrintable(run.err));
        QCOMPARE(testsupport::fileSha256(mdb), before);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Vantori.000"))));
        QVERIFY(run.out.isEmpty());
    }

    // The summary on stdout; warnings hold the update back unless accepted.
    void summaryAndWarnings()
    {
        QTemporaryDir dir;
        const QString mdb = dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(testsupport::createDatabaseFromData(mdb, dataFile("01-02-2004")));
        const QByteArray before = testsupport::readFile(mdb);
        // A new edition with a line the import skips and a second substance.
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("va.dat")),
                                       dataFile("01-07-2005") + "1005|C-1|Yes|268|x|2||2TC|2.3+8|10\nshort|line\n"));
        const QStringList args{QStringLiteral("va.dat"), QStringLiteral("--folder"), dir.path()};
        Run run = tool(args, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QLatin1String("Substances:     1 -> 2 (1 added, 0 removed, 0 changed)")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("  ! 1 line of the data file could not be imported")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("  line 16: short|line  (not enough fields)")), qPrintable(run.out));
        QCOMPARE(testsupport::readFile(mdb), before);

        run = tool(args + QStringList{QStringLiteral("--accept-warnings")}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(testsupport::readFile(mdb) != before);
        const QString kept = QString::fromUtf8(testsupport::readFile(dir.filePath(QStringLiteral("Vantori.000.changes.txt"))));
        QVERIFY2(kept.contains(QLatin1String("Substances added (1):\n  UN 1005  ")), qPrintable(kept));
    }

    // A failing stage: exit 1 and the stage's message.
    void failingStage()
    {
        QTemporaryDir dir;
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("Vantori.mdb")), "not a database"));
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("va.dat")), dataFile("01-07-2005")));
        const Run run = tool({QStringLiteral("va.dat"), QStringLiteral("--folder"), dir.path()}, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("Error copying existing database:\r\nInvalid data")), qPrintable(run.err));
        QCOMPARE(testsupport::readFile(dir.filePath(QStringLiteral("Vantori.mdb"))), QByteArray("not a database"));
    }

#if defined(Q_OS_UNIX)
    // The folder may be shared: links planted under the names the update writes (the copies'
    // ".part" names, the compacted copy, the log) are replaced, never written through, and the new
    // database and its backup keep the permissions and group of the file they replace or copy.
    void plantedLinksAndAccess()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString mdb = dir.filePath(QStringLiteral("Vantori.mdb"));
        const QByteArray data = dataFile("01-07-2005");
        QVERIFY(testsupport::createDatabaseFromData(mdb, dataFile("01-02-2004")));
        QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("va.dat")), data));
        QCOMPARE(::chmod(QFile::encodeName(mdb).constData(), 0640), 0);
        // Another group than the file's own: any for the administrator, else none is tried.
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(mdb).constData(), uid_t(-1), gid_t(1)), 0);
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(mdb).constData(), &before), 0);
        const QString victim = outside.filePath(QStringLiteral("victim"));
        QVERIFY(testsupport::writeFile(victim, "precious"));
        QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("import.log"))));
        for (const char* name : {"Vantori.000.part", "Vantori.tmp.part", "Vantori.tmp1", "Vantori.000.changes.txt",
                                 "Vantori.000.changes.json"})
            QVERIFY(QFile::link(outside.filePath(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name))));

        const Run run = tool({QStringLiteral("va.dat"), QStringLiteral("--folder"), dir.path()}, dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{QStringLiteral("victim")});
        QCOMPARE(testsupport::readFile(victim), QByteArray("precious"));
        for (const QString& name : {QStringLiteral("Vantori.mdb"), QStringLiteral("Vantori.000")}) {
            const QString path = dir.filePath(name);
            QVERIFY2(!QFileInfo(path).isSymLink(), qPrintable(name));
            struct stat after;
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
            QCOMPARE(after.st_mode & 0777, mode_t(0640));
            QCOMPARE(after.st_gid, before.st_gid);
        }
        for (const char* name : {"import.log", "Vantori.000.changes.txt", "Vantori.000.changes.json"})
            QVERIFY2(!QFileInfo(dir.filePath(QString::fromLatin1(name))).isSymLink(), name);
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.part"), QStringLiteral("Vantori.tmp*")},
                                           QDir::Files | QDir::System).isEmpty());
        QVERIFY(db::Connection().open(mdb, db::Connection::OpenMode::ReadOnly));
    }
#endif
};

QTEST_GUILESS_MAIN(TestUpdateTool)
#include "tst_updatetool.moc"
