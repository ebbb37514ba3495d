/*
 * Runs the vantoris-tool program as a separate process against a station made for each test, and
 * judges it by its exit code, its output and the files it leaves. initTestCase() makes one key
 * pair, one data file and one signature, which the tests share and must not change; they are
 * offered, whole or altered, from a local server, a shared folder or the station's own folder. The
 * exit codes seen here are 0 for done, 1 for refused or failed, 2 for unusable arguments and 3 for
 * nothing new.
 */
#include "update/Signature.h"

#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "support/ToolRun.h"

#include <QtTest>

using namespace update;
using namespace testsupport;
using Route = LoopbackServer::Route;

// vantoris-tool update --from, --check and verify: signed data files fetched from a server the test
// starts on 127.0.0.1, and the settings an admin puts in place.
class TestUpdateDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    KeyPair m_keys;
    QByteArray m_data;
    QByteArray m_signature;

    // A station: its home (settings) and its database folder with the old edition.
    struct Station {
        // Owns the station's files: they go when the Station goes out of scope. It also makes a
        // Station impossible to copy, hence the references below.
        QTemporaryDir home;
        QString folder;
        QString database;
    };

    // Builds the database from a data file dated 1 February 2004, the old edition the tests start
    // from. It fills the caller's Station and returns nothing, because QVERIFY leaves a function
    // with a plain return.
    void makeStation(Station& s, const QByteArray& settings = {})
    {
        s.folder = s.home.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(s.folder));
        s.database = QDir(s.folder).filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(createDatabaseFromData(s.database, minimalDataFile("01-02-2004")));
        // With no settings given there is no settings file at all. Otherwise the lines go under
        // [General], where QSettings keeps keys that have no group.
        if (!settings.isEmpty()) {
            QVERIFY(QDir().mkpath(s.home.filePath(QStringLiteral("Quenderly"))));
            QVERIFY(writeFile(
                s.home.filePath(QStringLiteral("Quenderly/Vantoris.conf")), "[General]\n" + settings));
        }
    }

    // Each call starts a new process, so what one run hands on to the next is what it left on disk
    // in the station.
    ToolResult tool(const Station& s, const QStringList& args)
    {
        return runProgram(toolPath(), args, toolEnvironment(s.home.path()), 60000, s.folder);
    }

    QStringList leftovers(const Station& s)
    {
        return QDir(s.folder).entryList({ QStringLiteral("Vantori.new*") }, QDir::Files);
    }

private slots:
    void initTestCase()
    {
        m_keys = generateKeyPair();
        // The added row goes at the end of the text, so minimalDataFile() has to end in the
        // section that takes such rows of ten fields.
        m_data = minimalDataFile("01-12-2026") + "1005|C-1|Yes|268|x|2||2TC|2.3+8|10\n";
        const QString path = m_dir.filePath(QStringLiteral("va2026.dat"));
        QVERIFY(writeFile(path, m_data));
        m_signature = signFile(path, m_keys, QStringLiteral("Vantoris data 2026-12")).value_or(QByteArray());
        QVERIFY(!m_signature.isEmpty());
    }

    // In the expected text %1 stands for the key's ID, and in the settings @key stands for the
    // public key. updateFrom() fills in both, because the keys are new on each run.
    void updateFrom_data()
    {
        QTest::addColumn<QString>("served"); // good, unsigned, tampered, other key, 404
        QTest::addColumn<QByteArray>("settings"); // the user's settings
        QTest::addColumn<bool>("keyOption"); // --key with the publisher's key
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected"); // on stdout (0) or stderr (1)
        const QByteArray require = "RequireSignature=true\n";
        QTest::newRow("signed, key given")
            << "good" << QByteArray() << true << 0 << "Signature:      Signed: Vantoris data 2026-12 (%1)";
        QTest::newRow("signed, key in the settings")
            << "good" << QByteArray("TrustedKeys=@key\n") + require << false << 0
            << "Signature:      Signed: Vantoris data 2026-12 (%1)";
        QTest::newRow("unsigned") << "unsigned" << QByteArray() << true << 0 << "Signature:      Not signed";
        // An unknown key is no obstacle while signatures are optional: the update goes ahead and
        // just reports it. The same file is refused further down, where a trusted signature is
        // required.
        QTest::newRow("unknown key") << "good" << QByteArray() << false << 0
                                     << "Signature:      Signed by an unknown key (%1)";
        // A signature that does not match is refused even though none is required here.
        QTest::newRow("tampered")
            << "tampered" << QByteArray() << true << 1
            << "Error checking data file signature:\r\nThe data file's signature does not match: "
               "the file was changed after it was signed.";
        QTest::newRow("required, unsigned")
            << "unsigned" << require << true << 1
            << "Error checking data file signature:\r\nThe data file is not signed, and "
               "this station takes only data files signed by a trusted key";
        QTest::newRow("required, unknown key")
            << "good" << require << false << 1
            << "Error checking data file signature:\r\nThe data file is signed by an "
               "unknown key (%1)";
        QTest::newRow("required, tampered")
            << "tampered" << require << true << 1 << "The data file's signature does not match";
        QTest::newRow("404") << "404" << QByteArray() << true << 1
                             << "Error downloading data file:\r\nthe server answered 404 Not Found";
    }

    void updateFrom()
    {
        QFETCH(QString, served);
        QFETCH(QByteArray, settings);
        QFETCH(bool, keyOption);
        LoopbackServer server;
        QVERIFY(server.isListening());
        Route data { 200, m_data, {}, {}, Route::Behaviour::Normal, 0 };
        if (served == QLatin1String("tampered"))
            data.body.replace("ACETONE", "ACETONF");
        if (served == QLatin1String("404"))
            data.status = 404;
        server.setRoute(QStringLiteral("/va2026.dat"), data);
        // An unsigned file has no route for its signature, and the server answers 404 to a path
        // without a route, as unchangedAndCheck() shows with /gone.dat.
        if (served != QLatin1String("unsigned"))
            server.setRoute(QStringLiteral("/va2026.dat.minisig"),
                Route { 200, m_signature, {}, {}, Route::Behaviour::Normal, 0 });

        Station station;
        makeStation(station, settings.replace("@key", m_keys.publicKey.text().toLatin1()));
        const QByteArray before = fileSha256(station.database);
        QStringList args { "update", "--from", server.url(QStringLiteral("/va2026.dat")), "--folder",
            station.folder };
        if (keyOption)
            args << "--key" << m_keys.publicKey.text();
        const ToolResult r = tool(station, args);

        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        expected = expected.arg(m_keys.publicKey.idText());
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        QVERIFY2((exitCode == 0 ? r.out : r.err).contains(expected), qPrintable(r.out + r.err));
        // The database changes and the backup Vantori.000 appears exactly when the exit code is 0;
        // after a refusal neither has happened.
        QCOMPARE(fileSha256(station.database) != before, exitCode == 0);
        QCOMPARE(
            QFileInfo::exists(QDir(station.folder).filePath(QStringLiteral("Vantori.000"))), exitCode == 0);
        QVERIFY2(leftovers(station).isEmpty(), qPrintable(leftovers(station).join(' ')));
    }

    // A local file with its signature beside it is checked the same way, on a copy of its own.
    void localSignedFile()
    {
        Station station;
        makeStation(station);
        const QString data = QDir(station.folder).filePath(QStringLiteral("va2026.dat"));
        QVERIFY(writeFile(data, m_data));
        QVERIFY(writeFile(signatureFileName(data), m_signature));
        // The dry run checks the signature and ends with 0. The real run comes after the data has
        // been altered, with the old signature still beside it.
        ToolResult r = tool(station,
            { "update", data, "--folder", station.folder, "--key", m_keys.publicKey.text(), "--dry-run" });
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("Signature:      Signed: Vantoris data 2026-12")));
        // replace() edits in place, so it works on a copy and m_data stays whole for the other
        // tests.
        QVERIFY(writeFile(data, QByteArray(m_data).replace("ACETONE", "ACETONF")));
        const QByteArray before = fileSha256(station.database);
        r = tool(station, { "update", data, "--folder", station.folder, "--key", m_keys.publicKey.text() });
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QLatin1String("The data file's signature does not match")));
        QCOMPARE(fileSha256(station.database), before);
        QVERIFY(leftovers(station).isEmpty());
    }

    // A folder as the address (a share mounted on the station): its newest data file by the date
    // line, with its signature, copied before it is checked.
    void fromFolder()
    {
        // Of the two editions, 1 December 2025 and 1 December 2026, the later one has to be
        // picked, and it is the one with a signature.
        QTemporaryDir share;
        QVERIFY(writeFile(share.filePath(QStringLiteral("va2025.dat")), minimalDataFile("01-12-2025")));
        QVERIFY(writeFile(share.filePath(QStringLiteral("va2026.dat")), m_data));
        QVERIFY(writeFile(share.filePath(QStringLiteral("va2026.dat.minisig")), m_signature));
        Station station;
        makeStation(station);
        ToolResult r = tool(station, {"update", "--check", "--from", share.path(), "--folder", station.folder});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QLatin1String("Published edition: 01-12-2026")));
        r = tool(station, {"update", "--from", share.path(), "--folder", station.folder, "--key", m_keys.publicKey.text()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("Signature:      Signed: Vantoris data 2026-12")));
        QVERIFY(r.out.contains(QLatin1String("Edition date:   01-02-2004 -> 01-12-2026")));
        QVERIFY(leftovers(station).isEmpty());
        QCOMPARE(QDir(share.path()).entryList(QDir::Files).size(), 3); // the share as it was
    }

    // The file that made the database in use is not fetched again; --check tells old from new.
    void unchangedAndCheck()
    {
        LoopbackServer server;
        // The quoted text is the route's entity tag; the If-None-Match check below expects the
        // tool to send it back.
        server.setRoute(
            QStringLiteral("/va.dat"), Route { 200, m_data, {}, "\"2026-12\"", Route::Behaviour::Normal, 0 });
        const QString address = server.url(QStringLiteral("/va.dat"));
        Station station;
        makeStation(station);

        // Exit code 0 means that the published edition, 1 December 2026, is newer than the one in
        // use, 1 February 2004.
        ToolResult r = tool(station, { "update", "--check", "--from", address, "--folder", station.folder });
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("Database in use: 01-02-2004")));
        QVERIFY(r.out.contains(QLatin1String("Published edition: 01-12-2026")));

        r = tool(station, { "update", "--from", address, "--folder", station.folder });
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QByteArray updated = fileSha256(station.database);

        // After the update the same command ends with 3, as the database in use is now the
        // published 01-12-2026, and its request carries the tag kept from earlier.
        r = tool(station, { "update", "--check", "--from", address, "--folder", station.folder });
        QCOMPARE(r.exitCode, 3);
        QVERIFY(r.out.contains(QLatin1String("Database in use: 01-12-2026")));
        QVERIFY(server.requests().last().contains(QLatin1String("If-None-Match: \"2026-12\"")));

        r = tool(station, { "update", "--from", address, "--folder", station.folder });
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(QLatin1String("has not changed since the last update")), qPrintable(r.err));
        QCOMPARE(fileSha256(station.database), updated);
        // The first update made Vantori.000, so a second replacement would have shown up as
        // Vantori.001.
        QVERIFY(!QFileInfo::exists(QDir(station.folder).filePath(QStringLiteral("Vantori.001"))));

        // A file that the server lacks is a failure, 1, while an address of a kind the tool does
        // not take is a wrong argument, 2.
        r = tool(station,
            { "update", "--check", "--from", server.url(QStringLiteral("/gone.dat")), "--folder",
                station.folder });
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QLatin1String("404")));
        QCOMPARE(
            tool(station,
                { "update", "--check", "--from", "ftp://example.org/va.dat", "--folder", station.folder })
                .exitCode,
            2);
    }

    void verifyCommand_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::newRow("trusted") << "signed" << QStringList { "--key", "@key" } << 0
                                 << "Signed: Vantoris data 2026-12 (%1)";
        // One matching key is enough, and it need not come first.
        QTest::newRow("two keys") << "signed" << QStringList { "--key", "@other", "--key", "@key" } << 0
                                  << "Signed: Vantoris data 2026-12 (%1)";
        // verify ends with 1 where update may go on: a signature passes here when its key is among
        // the trusted ones.
        QTest::newRow("unknown key") << "signed" << QStringList {} << 1 << "Signed by an unknown key (%1)";
        QTest::newRow("not signed") << "unsigned" << QStringList { "--key", "@key" } << 1 << "Not signed";
        QTest::newRow("tampered")
            << "tampered" << QStringList { "--key", "@key" } << 1
            << "The data file's signature does not match: the file was changed after it was signed.";
        // Text that is no key is a wrong argument, so the command ends with 2 and prints no result
        // on stdout.
        QTest::newRow("bad key") << "signed" << QStringList { "--key", "RWnonsense" } << 2 << "";
    }

    void verifyCommand()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, extra);
        Station station;
        makeStation(station);
        const QString data = QDir(station.folder).filePath(QStringLiteral("va2026.dat"));
        QVERIFY(writeFile(data,
            setup == QLatin1String("tampered") ? QByteArray(m_data).replace("ACETONE", "ACETONF") : m_data));
        if (setup != QLatin1String("unsigned"))
            QVERIFY(writeFile(signatureFileName(data), m_signature));
        extra.replaceInStrings(QStringLiteral("@key"), m_keys.publicKey.text());
        extra.replaceInStrings(QStringLiteral("@other"), generateKeyPair().publicKey.text());
        const ToolResult r = tool(station, QStringList { "verify", data } + extra);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QCOMPARE(r.exitCode, exitCode);
        // verify prints its result on stdout even for a mismatch, where update uses stderr, and
        // the result has to come first in the output.
        if (!out.isEmpty())
            QVERIFY2(r.out.startsWith(out.arg(m_keys.publicKey.idText())), qPrintable(r.out + r.err));
        else
            QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
