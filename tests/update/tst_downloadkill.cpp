/*
 * Runs the real update tool as a child process against a local server and kills it eight times,
 * then lets it finish once. All runs share one folder, so each starts with whatever the killed
 * ones before it left there. After each kill the database hash and the settings bytes are compared
 * with those taken before the first run. The last run must change the database and leave no
 * working file.
 */
#include "update/Signature.h"

#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace testsupport;

// `vantoris-tool update --from` killed while it downloads and while it checks the signature: the
// database and the settings stay exactly as they were, and the next update cleans up and succeeds.
class TestDownloadKill : public QObject
{
    Q_OBJECT

private slots:
    void killedUpdatesChangeNothing()
    {
        const update::KeyPair keys = update::generateKeyPair();
        QTemporaryDir home;
        // About 3 MB, served at about 6 MB/s: long enough to be killed in, short enough to test.
        QByteArray data = minimalDataFile("01-12-2026") + "1005|C-1|Yes|268|x|2||2TC|2.3+8|10\n";
        // A comment line is 210 bytes (9 + 200 + the line end), so about 14,000 of them bring the
        // file to 3 MB.
        while (data.size() < 3'000'000)
            data += "#COMMENT|" + QByteArray(200, 'x') + "\n";
        const QString source = home.filePath(QStringLiteral("source.dat"));
        QVERIFY(writeFile(source, data));
        const auto signature = update::signFile(source, keys, QStringLiteral("kill test"));
        QVERIFY(signature);
        LoopbackServer server;
        QVERIFY(server.isListening());
        LoopbackServer::Route file;
        file.body = data;
        // 64 KiB every 10 ms sends the 3 MB in about 46 steps, some 460 ms, so a wait of less than
        // 300 ms still ends within the download.
        file.bytesPer10Ms = 64 * 1024;
        server.setRoute(QStringLiteral("/va.dat"), file);
        LoopbackServer::Route sig;
        sig.body = *signature;
        server.setRoute(QStringLiteral("/va.dat.minisig"), sig);

        const QString folder = home.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(folder));
        const QString database = QDir(folder).filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(createDatabaseFromData(database, minimalDataFile("01-02-2004")));
        const QString settings = home.filePath(QStringLiteral("Quenderly/Vantoris.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        QVERIFY(writeFile(settings,
            "[General]\nRequireSignature=true\nTrustedKeys=" + keys.publicKey.text().toLatin1()
                + "\nLanguage=1\n"));
        const QByteArray databaseBefore = fileSha256(database);
        const QByteArray settingsBefore = readFile(settings);
        const QStringList args { "update", "--from", server.url(QStringLiteral("/va.dat")), "--folder",
            folder, "--yes" };

        // The fixed seed gives the same waits in each run of the test.
        QRandomGenerator random(20261215);
        int killedDownloading = 0;
        int killedChecking = 0;
        for (int round = 0; round < 8; ++round) {
            // Even rounds: at a random moment of the download; odd ones: as the check begins.
            const QString mark = round % 2 == 0 ? QStringLiteral("Downloading data file:")
                                                : QStringLiteral("Checking data file signature");
            QProcess p;
            p.setProcessEnvironment(toolEnvironment(home.path()));
            p.setWorkingDirectory(folder);
            p.start(toolPath(), args);
            QVERIFY(p.waitForStarted());
            QByteArray err;
            QElapsedTimer clock;
            clock.start();
            // Ends on the wanted message, on the tool's exit or after 30 s. The error output is
            // gathered in one buffer since a message may arrive in parts.
            while (
                !err.contains(mark.toLatin1()) && p.state() == QProcess::Running && clock.elapsed() < 30000) {
                p.waitForReadyRead(20);
                err += p.readAllStandardError();
            }
            QVERIFY2(err.contains(mark.toLatin1()), err.constData());
            if (round % 2 == 0)
                QTest::qSleep(int(random.bounded(300)));
            p.kill();
            // The exit status is known only once the process has ended, and until then it could
            // still be writing to the files compared below.
            p.waitForFinished(10000);
            (round % 2 == 0 ? killedDownloading : killedChecking) += p.exitStatus() == QProcess::CrashExit;

            QCOMPARE(fileSha256(database), databaseBefore);
            QCOMPARE(readFile(settings), settingsBefore);
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Vantori.000"))));
        }
        // A tool that gave up by itself would leave the files unchanged as well; the counts prove
        // that kills really ended it at both points.
        QVERIFY(killedDownloading > 0);
        QVERIFY(killedChecking > 0);

        // The next update takes no leftover for its own and leaves none.
        const ToolResult r = runProgram(toolPath(), args, toolEnvironment(home.path()), 60000, folder);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(fileSha256(database) != databaseBefore);
        QVERIFY(r.out.contains(QLatin1String("Signature:      Signed: kill test")));
        QCOMPARE(QDir(folder).entryList({ QStringLiteral("Vantori.new*") }, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDownloadKill)
#include "tst_downloadkill.moc"
